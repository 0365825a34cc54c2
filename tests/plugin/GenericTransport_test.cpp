/*
 * Checks that two distinct host messages already hold registered numbers, from 0xC000 up, which
 * registering the same names again must return.
 */
#include <gtest/gtest.h>
#include "plugin/GenericTransport.h"
#include "win/Windows.h"

TEST(GenericTransport, RegistersTheHostMessagesAtStartUp) {
  EXPECT_GE(TransportMessage, 0xC000u);
  EXPECT_GE(AutomationMessage, 0xC000u);
  EXPECT_NE(TransportMessage, AutomationMessage);
  EXPECT_EQ(RegisterWindowMessage("Tarnwell transport"), TransportMessage);
  EXPECT_EQ(RegisterWindowMessage("Tarnwell automation"), AutomationMessage);
}
