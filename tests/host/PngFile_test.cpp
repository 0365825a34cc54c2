// Snapshot files: host bitmaps (BGR, rows bottom-up) written as RGB PNG.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>
#include "display/Display.h"
#include "host/PngFile.h"

TEST(HostPng, BottomUpBgrBecomesTopDownRgb) {
  // 3 x 2 pixels, bottom row first: blue, green, red / white, black, grey.
  const uint8_t bmp[] = {
      0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF,  // bottom row
      0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80,  // top row
  };
  // The process id keeps test programs running at the same time from sharing a file.
  std::string path = "/tmp/orbit-png-" + std::to_string(getpid()) + ".png";
  std::string error;
  ASSERT_TRUE(WriteBitmapPng(path, bmp, 3, 2, error)) << error;

  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // PNG numbers are big-endian. The last three zeros are the compression, filter and interlace
  // methods, and the checksum that follows them is not compared.
  const uint8_t head[] = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A,  // signature
                          0x00, 0x00, 0x00, 0x0D, 'I',  'H',  'D',  'R',   // IHDR, 13 bytes
                          0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02,  // 3 x 2
                          0x08, 0x02, 0x00, 0x00, 0x00};                   // 8-bit RGB
  ASSERT_GE(bytes.size(), sizeof head);
  EXPECT_TRUE(std::equal(head, head + sizeof head, bytes.begin()));
  // The closing chunk carries no data, so its length, name and checksum are the same in every PNG
  // file.
  const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  // Stepping back 12 bytes stays inside the data, since at least the 29 bytes of the head are
  // there.
  EXPECT_TRUE(std::equal(tail, tail + sizeof tail, bytes.end() - sizeof tail));

  orbit::display::Image img;
  ASSERT_TRUE(orbit::display::LoadPng(path, &img));
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  // Written as 0xRRGGBB with the top row first. The input's first pixel, FF 00 00 in BGR order, is
  // blue and so appears as 0x0000FF at the start of the second row.
  const uint32_t want[2][3] = {{0xFFFFFF, 0x000000, 0x808080}, {0x0000FF, 0x00FF00, 0xFF0000}};
  // The mask drops the alpha byte, which an RGB file does not store.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(img.At(x, y) & 0xFFFFFF, want[y][x]) << x << "," << y;
  std::remove(path.c_str());
}

TEST(HostPng, RefusesEmptyBitmapsAndUnwritableFiles) {
  uint8_t px[3] = {};
  std::string error;
  // A width of 0 is refused even though the folder could be written to.
  EXPECT_FALSE(WriteBitmapPng("/tmp/never.png", px, 0, 1, error));
  EXPECT_FALSE(WriteBitmapPng("/nonexistent/folder/x.png", px, 1, 1, error));
  // The folder does not exist, and the error text is the system's own message for that.
  EXPECT_EQ(error, std::strerror(ENOENT));
}
