// What the grid window shares with its cells and its owner: Windows colour
// values, the font record, text-format bits, key and mouse codes, cell ids
// and ranges, the notification records and the owner interface.
#pragma once
#include <cstdint>
#include <string>

class QWidget;
class CGridCtrl;

using COLORREF = std::uint32_t;  // 0x00BBGGRR
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using DROPEFFECT = std::uint32_t;

// "Use the default cell's colour".
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

namespace pile {
constexpr COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
}  // namespace pile

// The font record cells and owners exchange. A negative height is the em
// size in pixels, a positive one the cell height; weight 400 is normal,
// 700 bold; an escapement of 900 is text running upwards.
struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  std::string lfFaceName;
  bool operator==(const LOGFONT&) const = default;
};

// Text format bits of cells (the Windows DrawText flags).
inline constexpr std::uint32_t DT_TOP = 0x0000;
inline constexpr std::uint32_t DT_LEFT = 0x0000;
inline constexpr std::uint32_t DT_CENTER = 0x0001;
inline constexpr std::uint32_t DT_RIGHT = 0x0002;
inline constexpr std::uint32_t DT_VCENTER = 0x0004;
inline constexpr std::uint32_t DT_BOTTOM = 0x0008;
inline constexpr std::uint32_t DT_WORDBREAK = 0x0010;
inline constexpr std::uint32_t DT_SINGLELINE = 0x0020;
inline constexpr std::uint32_t DT_EXPANDTABS = 0x0040;
inline constexpr std::uint32_t DT_NOCLIP = 0x0100;
inline constexpr std::uint32_t DT_CALCRECT = 0x0400;
inline constexpr std::uint32_t DT_NOPREFIX = 0x0800;
inline constexpr std::uint32_t DT_END_ELLIPSIS = 0x8000;

// Virtual key codes the grid and its editors react to.
inline constexpr unsigned VK_LBUTTON = 0x01;
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F2 = 0x71;
inline constexpr unsigned VK_F4 = 0x73;

// Mouse and key state passed with mouse messages and drag events.
inline constexpr unsigned MK_LBUTTON = 0x01;
inline constexpr unsigned MK_RBUTTON = 0x02;
inline constexpr unsigned MK_SHIFT = 0x04;
inline constexpr unsigned MK_CONTROL = 0x08;
inline constexpr unsigned MK_MBUTTON = 0x10;

// Scroll bars and scroll requests.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_BOTH = 3;
inline constexpr unsigned SB_LINEUP = 0;
inline constexpr unsigned SB_LINELEFT = 0;
inline constexpr unsigned SB_LINEDOWN = 1;
inline constexpr unsigned SB_LINERIGHT = 1;
inline constexpr unsigned SB_PAGEUP = 2;
inline constexpr unsigned SB_PAGELEFT = 2;
inline constexpr unsigned SB_PAGEDOWN = 3;
inline constexpr unsigned SB_PAGERIGHT = 3;
inline constexpr unsigned SB_THUMBPOSITION = 4;
inline constexpr unsigned SB_THUMBTRACK = 5;
inline constexpr unsigned SB_TOP = 6;
inline constexpr unsigned SB_LEFT = 6;
inline constexpr unsigned SB_BOTTOM = 7;
inline constexpr unsigned SB_RIGHT = 7;
inline constexpr unsigned SB_ENDSCROLL = 8;

inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

// Notification codes the grid sends to its owner.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int LVN_ITEMCHANGING = -100;
inline constexpr int LVN_ITEMCHANGED = -101;
inline constexpr int LVN_BEGINLABELEDIT = -105;
inline constexpr int LVN_ENDLABELEDIT = -106;
inline constexpr int LVN_BEGINDRAG = -109;
inline constexpr int LVN_ODCACHEHINT = -113;
inline constexpr int LVN_GETDISPINFO = -150;
// The command code posted after a left release over a cell.
inline constexpr unsigned BN_CLICKED = 0;

// State bits of a cell.
enum : std::uint32_t {
  cellFocused = 0x01,
  cellSelected = 0x02,
  cellDropHighlighted = 0x04,
  cellReadOnly = 0x08,
  cellFixed = 0x10,
  cellFixedRow = 0x20,
  cellFixedCol = 0x40,
  cellModified = 0x80,
  // The cell's value is not what its text claims (a formula naming an
  // undefined variable): its text is drawn with a wavy underline.
  cellWarning = 0x100,
};

// A cell by row and column; (-1, -1) is no cell. Whether it lies inside a
// table is the grid's question (CGridCtrl::IsValid).
class CCellID {
 public:
  int row;
  int col;
  CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CCellID&) const = default;
};

// A block of cells, bounds inclusive; all -1 is no range.
class CCellRange {
 public:
  int minRow;
  int minCol;
  int maxRow;
  int maxCol;
  CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
      : minRow(nMinRow), minCol(nMinCol), maxRow(nMaxRow), maxCol(nMaxCol) {}
  bool IsValid() const {
    return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow && minCol <= maxCol;
  }
  bool InRange(int row, int col) const { return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol; }
  CCellID GetTopLeft() const { return CCellID(minRow, minCol); }
  bool operator==(const CCellRange&) const = default;
};

// The header every notification record starts with; the records derive
// from it, so an owner turns the header into its record with static_cast.
struct NMHDR {
  QWidget* hwndFrom = nullptr;
  std::uintptr_t idFrom = 0;
  int code = 0;
};

// Clicks, selection, label editing and drag start.
struct GridNotify : NMHDR {
  int row = -1;
  int col = -1;
};

// The item record: several properties of one cell, named by `mask`.
struct GridItem {
  enum : std::uint32_t {
    maskText = 0x001,
    maskImage = 0x002,
    maskParam = 0x004,
    maskState = 0x008,
    maskBkClr = 0x010,
    maskFgClr = 0x020,
    maskFormat = 0x040,
    maskFont = 0x080,
    maskMargin = 0x100,
    maskAll = 0xFFFFFFFF,
  };
  int row = -1;
  int col = -1;
  std::uint32_t mask = 0;
  std::uint32_t state = 0;
  std::uint32_t format = 0;
  int image = -1;
  COLORREF crBack = CLR_DEFAULT;
  COLORREF crText = CLR_DEFAULT;
  LPARAM lParam = 0;
  LOGFONT lfFont;
  std::uint32_t margin = 0;
  std::string strText;
};

// End of in-place editing, and the owner's cell contents in virtual mode.
struct GridDispInfo : NMHDR {
  GridItem item;
};

// Virtual mode: the cells about to be read, (-1, -1, -1, -1) after a pass.
struct GridCacheHint : NMHDR {
  CCellRange range;
};

namespace pile {

// The window that owns a grid. Notifications arrive synchronously with the
// record that `pHdr` heads (GridNotify, GridCacheHint or GridDispInfo, told
// apart by pHdr->code); the answer is returned to the grid, and a negative
// answer to LVN_BEGINLABELEDIT or LVN_ENDLABELEDIT refuses the edit.
// Commands arrive later, from the event loop.
class GridOwner {
 public:
  virtual ~GridOwner() = default;
  virtual LRESULT OnGridNotify(NMHDR* pHdr) = 0;
  virtual void OnGridCommand(unsigned nID, unsigned nCode, CGridCtrl* pGrid) {
    (void)nID;
    (void)nCode;
    (void)pGrid;
  }
};

// The key of a cell in the selection maps: rows and columns of any size.
inline std::uint64_t CellKey(int row, int col) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
}

}  // namespace pile
