// Keysyms to the layer's virtual keys.
#include <X11/keysym.h>

#include "display/x11/X11Internal.h"
#include "win/WinInput.h"

namespace orbit::display::x11 {
namespace {
// Turns X keysyms into virtual-key codes in two steps: contiguous runs (letters, digits, keypad
// digits, F1 to F12) are computed by offset, and the rest are looked up in a fixed table. No state
// is kept, so the result depends on the keysym alone. The runs are tried first, so a table entry
// inside one of them would not be reached.
struct KeyEntry {
  unsigned long sym;
  int vk;
};
// Punctuation is listed by its unshifted US symbol only: XK_semicolon gives VK_OEM_1, while
// XK_colon has no entry and gives 0.
const KeyEntry kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},   {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},  {XK_Escape, VK_ESCAPE},     {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},        {XK_Next, VK_NEXT},         {XK_End, VK_END},
    {XK_Home, VK_HOME},          {XK_Left, VK_LEFT},         {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},        {XK_Down, VK_DOWN},         {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},      {XK_Delete, VK_DELETE},     {XK_Help, VK_HELP},
    {XK_Super_L, VK_LWIN},       {XK_Super_R, VK_RWIN},      {XK_Menu, VK_APPS},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},      {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Home, VK_HOME},       {XK_KP_Left, VK_LEFT},      {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},     {XK_KP_Down, VK_DOWN},      {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},       {XK_KP_End, VK_END},        {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},   {XK_Num_Lock, VK_NUMLOCK},  {XK_Scroll_Lock, VK_SCROLL},
    {XK_Shift_L, VK_LSHIFT},     {XK_Shift_R, VK_RSHIFT},    {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL}, {XK_Alt_L, VK_LMENU},       {XK_Alt_R, VK_RMENU},
    {XK_Meta_L, VK_LMENU},       {XK_ISO_Level3_Shift, VK_RMENU},
    {XK_semicolon, VK_OEM_1},    {XK_equal, VK_OEM_PLUS},    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},    {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},        {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
};
}  // namespace

int KeysymToVk(unsigned long Keysym, unsigned) {
  // Letter virtual keys are the uppercase ASCII codes, so both cases meet here: XK_c is 2 past
  // XK_a and gives 'C', as XK_C does below.
  if (Keysym >= XK_a && Keysym <= XK_z) return (int)(Keysym - XK_a) + 'A';
  if (Keysym >= XK_A && Keysym <= XK_Z) return (int)(Keysym - XK_A) + 'A';
  if (Keysym >= XK_0 && Keysym <= XK_9) return (int)(Keysym - XK_0) + '0';
  if (Keysym >= XK_KP_0 && Keysym <= XK_KP_9) return (int)(Keysym - XK_KP_0) + VK_NUMPAD0;
  if (Keysym >= XK_F1 && Keysym <= XK_F12) return (int)(Keysym - XK_F1) + VK_F1;
  for (const KeyEntry& k : kKeys)
    if (k.sym == Keysym) return k.vk;
  // 0 tells the caller that the keysym has no virtual key, as with XK_F13.
  return 0;
}
}  // namespace orbit::display::x11
