/*
 * Defines the value types shared by the class library; of its functions, only ColorToRGB is
 * declared without a body here. Colours are plain ints packed by RGB and taken apart by the
 * Get*Value helpers, with system colours set apart by their top bit. Rectangles are stored by
 * their edges, and rectangles and points compare member by member. Flag enumerations use powers of
 * two that combine into unsigned sets, and the key event types take the key by reference, so a
 * handler can change it.
 */
#pragma once
// Plain value types of the class library: colours, points, rectangles and the small enumerations
// that stored forms use.
#include "rtl/String.h"
#include "rtl/WinTypes.h"

#include <cstdint>
#include <functional>

// Only a declaration is needed, since the event types below take a pointer to it.
class TObject;

// ---- colours -------------------------------------------------------------------------------
// A colour is 0x00BBGGRR as on the platform; values with the top bit set name a system colour.
using TColor = int;

// Each component is masked to 8 bits before shifting, so out-of-range input wraps: RGB(1, 2, 3) is
// 0x030201 and RGB(256, 0, 0) is 0.
constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
constexpr int GetRValue(TColor c) { return c & 0xFF; }
// Shifting before masking undoes RGB: for 0x030201 the green value is (0x030201 >> 8) & 0xFF = 2.
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);
// Its top bit is clear, so by the rule above it does not name a system colour.
constexpr TColor clNone = 0x1FFFFFFF;
// System colours (resolved by ColorToRGB to the standard scheme).
constexpr TColor clScrollBar = int(0x80000000);
// The int cast turns these literals, whose top bit is set, into negative values, so every system
// colour is below zero as a TColor.
constexpr TColor clDesktop = int(0x80000001);
constexpr TColor clActiveCaption = int(0x80000002);
constexpr TColor clWindow = int(0x80000005);
constexpr TColor clWindowText = int(0x80000008);
constexpr TColor clHighlight = int(0x8000000D);
constexpr TColor clHighlightText = int(0x8000000E);
constexpr TColor clBtnFace = int(0x8000000F);
constexpr TColor clBtnShadow = int(0x80000010);
constexpr TColor clGrayText = int(0x80000011);
constexpr TColor clBtnText = int(0x80000012);
constexpr TColor clBtnHighlight = int(0x80000014);
constexpr TColor cl3DDkShadow = int(0x80000015);
constexpr TColor cl3DLight = int(0x80000016);
constexpr TColor clInfoBk = int(0x80000018);

// The plain 0x00BBGGRR value of a colour, system colours resolved.
TColor ColorToRGB(TColor color);

// ---- geometry ------------------------------------------------------------------------------
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Width and Height are plain differences with no clamping, so Rect(10, 20, 30, 50) is 20 wide and
// 30 high, and swapped edges give negative sizes.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Takes the right and bottom edges, not a width and height.
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline TPoint Point(int x, int y) { return {x, y}; }

// ---- enumerations used by stored forms -----------------------------------------------------
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// Each icon is one bit, so a TBorderIcons set is their OR: biSystemMenu | biMaximize is 5.
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;

// Enumerators without explicit values count from zero in declaration order, so reordering them
// changes the number each one converts to.
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

enum TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state of a key or mouse event.
enum TShiftKind : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
// bits holds an OR of TShiftKind values, and Contains tests a single bit: with bits = ssShift |
// ssCtrl (5), Contains(ssCtrl) is true and Contains(ssAlt) is false.
struct TShiftState {
    unsigned bits = 0;
    bool Contains(TShiftKind k) const { return (bits & k) != 0; }
};

// Virtual key codes the program's key handlers test.
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_DELETE = 0x2E;

// ---- events --------------------------------------------------------------------------------
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
