// What a QTextDocument of ours keeps beside its text: the pictures and
// objects (their RTF groups byte for byte, images decoded on first paint),
// the paragraph marks' own formats and the row and cell words of tables.
// Formats carry small ids into this store, never the bytes themselves.
// The store lives as a child of its document; the handler that sizes and
// draws objects is registered on the document's layout.
#pragma once
#include <QImage>
#include <QObject>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QTextObjectInterface>

#include <optional>
#include <vector>

#include "platform/rtfkit/RtfDocument.h"

class QTextDocument;

namespace richedit {

// User properties of the formats; values are those of the model.
enum Property {
  kHidden = QTextFormat::UserProperty + 100,  // bool: \v text, shown grey and dotted
  kOrigForeground,   // QColor of hidden text (absent: automatic)
  kOrigUnderline,    // int rtf::Underline of hidden text
  kUnderlineKind,    // int rtf::Underline where Qt has no style of its own
  kRaise,            // int \up/\dn half-points
  kSymbol,           // bool: a Symbol font by its character set
  kObjectId,         // int: index into the store's objects
  kField,            // int rtf::Field
  kMarkId,           // block: index into the store's paragraph-mark formats
  kLineSpacing,      // block: \sl as read
  kLineMultiple,     // block: \slmult as read
  kKeep,             // block
  kKeepNext,         // block
  kPageBreakWord,    // block: \pagebb
  kBreakBefore,      // block or table: a page break stands before it
  kStyleName,        // block: another named style
  kTabLeaders,       // block: QList<bool>, dot leaders of the tab stops
  kNumberIndent,     // block: \pnindent
  kListStart,        // list: \pnstart
  kRowWordsId,       // cell (first of its row): index into the store's word lists
  kCellWordsId,      // cell
  kCellRight,        // cell: its \cellx
  kFiller,           // block: kept only because a table needs a block beside it
  kRowPiece,         // cell: which piece of a row whose long text goes on in tables of their own (0 the first; shown only)
  kTableRun,         // table: which table of the document its rows make, counted from 1 (its parts of other borders and pieces share it; shown only)
  kFitted,           // table: printed smaller than the row words say, to fit the text (double: the scale)
  kJoinLine,         // table: a part of other borders that meets the one above along a line this wide (twips; printed only)
  kObjectScale,      // object: drawn this much smaller than its goal size (double)
};

// The object type of pictures and embedded objects.
constexpr int kObjectType = QTextFormat::UserObject + 1;

class RichTextStore : public QObject {
  Q_OBJECT

 public:
  explicit RichTextStore(QTextDocument* document);

  // The store of a document, made when missing.
  static RichTextStore& Of(QTextDocument& document);
  static const RichTextStore* Find(const QTextDocument& document);

  int AddObject(rtf::Object object);
  const rtf::Object* ObjectAt(int id) const;
  // The object's picture, decoded once; null when it has none Qt can show
  // (metafiles, damage).
  const QImage* Image(int id) const;
  // How many pictures are held decoded now; the print loop releases them
  // after each page so that a long report holds a page's pictures at most.
  int DecodedImages() const { return decoded_; }
  void ReleaseImages() const;
  // How many objects were ever added (never reset: the objects' storage
  // names count with it).
  int ObjectCounter() const { return counter_; }

  int AddMark(const QTextCharFormat& mark);
  const QTextCharFormat* MarkAt(int id) const;
  int AddWords(std::vector<rtf::Word> words);
  const std::vector<rtf::Word>* WordsAt(int id) const;

  // The document's default font is a Symbol font by its character set.
  bool defaultSymbol = false;

  // A whole-document load starts afresh (the counter goes on).
  void Clear();

 private:
  std::vector<rtf::Object> objects_;
  mutable std::vector<std::optional<QImage>> images_;
  mutable int decoded_ = 0;
  std::vector<QTextCharFormat> marks_;
  std::vector<std::vector<rtf::Word>> words_;
  int counter_ = 0;
};

// Sizes objects from their goal size and draws the picture, or a framed
// placeholder of that size for what Qt cannot draw (EMF, WMF, objects
// without a picture).
class ObjectHandler : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  using QObject::QObject;
  QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                  const QTextFormat& format) override;

 private:
  // A picture's part scaled smoothly to the pixels it covers on screen,
  // kept for the next repaints (a few, the last ones drawn).
  const QImage& Scaled(const QImage& picture, const QRect& part, const QSize& size);
  struct ScaledPicture {
    qint64 key;
    QRect part;
    QSize size;
    QImage image;
  };
  std::vector<ScaledPicture> scaled_;
};

// Registers the object handler on the document's current layout (again
// after the layout changed) and installs the font substitutions once.
void PrepareDocument(QTextDocument& document);

// Logical dots per inch of the device the document is laid out for
// (96 without one).
double LayoutDpi(const QTextDocument& document);

}  // namespace richedit
