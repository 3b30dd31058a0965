#include "Empfangsmemo.h"

#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

namespace linkwart {
namespace {

const QString kHinweis = QStringLiteral("Ältere Zeichen wurden verworfen; es bleiben die letzten %1.");

// 1000000 as "1.000.000".
QString MitPunkten(int zahl) {
    QString text = QString::number(zahl);
    for (qsizetype i = text.size() - 3; i > 0; i -= 3) {
        text.insert(i, '.');
    }
    return text;
}

}  // namespace

TEmpfangsMemo::TEmpfangsMemo(QWidget* parent)
    : QPlainTextEdit(parent), FHinweis(new QLabel(this)), FNeuTeilen(new QTimer(this)) {
    // Cut anew once the user has stopped dragging the window's edge.
    FNeuTeilen->setSingleShot(true);
    FNeuTeilen->setInterval(150);
    connect(FNeuTeilen, &QTimer::timeout, this, &TEmpfangsMemo::TeileNeu);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Each frame appends; an undo history would grow with every one of them.
    setUndoRedoEnabled(false);
    FHinweis->setText(kHinweis.arg(MitPunkten(kBehalten)));
    FHinweis->setTextFormat(Qt::PlainText);
    FHinweis->setAutoFillBackground(true);
    FHinweis->hide();
}

void TEmpfangsMemo::Anhaengen(const QString& text) {
    QScrollBar* leiste = verticalScrollBar();
    const bool amEnde = leiste->value() == leiste->maximum();
    QTextCursor ende(document());
    ende.movePosition(QTextCursor::End);
    for (qsizetype von = 0; von <= text.size();) {
        qsizetype bis = text.indexOf('\n', von);
        HaengeZeilenteilAn(ende, QStringView(text).mid(von, (bis < 0 ? text.size() : bis) - von));
        if (bis < 0) {
            break;
        }
        ende.insertBlock();
        ende.block().setUserState(-1);
        von = bis + 1;
    }
    KuerzeAnfang();
    if (amEnde) {
        leiste->setValue(leiste->maximum());
    }
}

void TEmpfangsMemo::HaengeZeilenteilAn(QTextCursor& ende, QStringView teil) {
    while (!teil.isEmpty()) {
        const qsizetype n = std::min<qsizetype>(kStueck, teil.size());
        FuegeEin(ende, teil.left(n));
        teil = teil.mid(n);
        TeileBlock(ende.block());
    }
}

namespace {

// The pictures of control bytes (U+2400 to U+2421) that the received text shows.
bool IstSteuerbild(QChar c) { return c.unicode() >= 0x2400 && c.unicode() <= 0x2421; }

}  // namespace

// Pictures of control bytes are small letters at the text's size: they are
// drawn larger, on a tinted ground, so that ␀ and ␛ can be told apart and
// from the text. Runs of text and of pictures go in one insert each.
void TEmpfangsMemo::FuegeEin(QTextCursor& ende, QStringView text) {
    QTextCharFormat bild;
    QFont gross = font();
    if (gross.pixelSize() > 0) {
        gross.setPixelSize(gross.pixelSize() * 8 / 5);
    } else {
        gross.setPointSizeF(gross.pointSizeF() * 1.6);
    }
    bild.setFont(gross);
    bild.setBackground(palette().color(QPalette::AlternateBase).darker(110));
    while (!text.isEmpty()) {
        const bool steuer = IstSteuerbild(text.front());
        qsizetype n = 1;
        while (n < text.size() && IstSteuerbild(text[n]) == steuer) {
            ++n;
        }
        ende.insertText(text.left(n).toString(), steuer ? bild : QTextCharFormat());
        text = text.mid(n);
    }
}

namespace {

// Cuts `block` before `bei` (an offset in the block); the new block continues the line.
void Schneide(QTextDocument* dokument, const QTextBlock& block, int bei) {
    QTextCursor schnitt(dokument);
    schnitt.setPosition(block.position() + bei);
    schnitt.insertBlock();
    schnitt.block().setUserState(TEmpfangsMemo::kFortsetzung);
}

}  // namespace

// Once the block being written holds more than a piece, it is cut before its
// last laid-out line: what stays before the cut ends where the area wraps anyway.
void TEmpfangsMemo::TeileBlock(const QTextBlock& block) {
    FBreite = viewport()->width();
    if (block.length() - 1 <= kStueck) {
        return;
    }
    document()->documentLayout()->blockBoundingRect(block);  // lays it out
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() >= 2) {
        Schneide(document(), block, layout->lineAt(layout->lineCount() - 1).textStart());
    } else if (block.length() - 1 > kEinzeilig) {
        Schneide(document(), block, kEinzeilig);
    }
}

// The lines wrap at other places now, so each line is cut anew.
void TEmpfangsMemo::TeileNeu() {
    FBreite = viewport()->width();
    for (QTextBlock block = document()->begin(); block.isValid();) {
        block = SchneideZeileNeu(block);
    }
}

// Takes the line that begins with `erster` out and writes it back as an
// append writes it, so no step lays out more than about two pieces: joining
// the pieces first would lay the growing line out whole at every join, which
// on a line of a million characters does not end. Returns the next line's
// first block.
QTextBlock TEmpfangsMemo::SchneideZeileNeu(const QTextBlock& erster) {
    QTextBlock letzter = erster;
    while (letzter.next().isValid() && letzter.next().userState() == kFortsetzung) {
        letzter = letzter.next();
    }
    if (letzter == erster && erster.length() - 1 <= kStueck) {
        return erster.next();
    }
    const int zustand = erster.userState();
    const int von = erster.position();
    const int bis = letzter.position() + letzter.length() - 1;
    const QString zeile = TextZwischen(von, bis);
    QTextCursor schreiber(document());
    schreiber.setPosition(von);
    schreiber.setPosition(bis, QTextCursor::KeepAnchor);
    schreiber.removeSelectedText();
    schreiber.block().setUserState(zustand);
    HaengeZeilenteilAn(schreiber, zeile);
    return schreiber.block().next();
}

// Drops whole blocks from the top, in steps of kSpielraum, so that the cost
// spreads thin over the appends.
void TEmpfangsMemo::KuerzeAnfang() {
    const int anzahl = document()->characterCount();
    if (anzahl <= kBehalten + kSpielraum) {
        return;
    }
    const QTextBlock erster = document()->findBlock(anzahl - kBehalten);
    QTextCursor weg(document());
    weg.setPosition(erster.position(), QTextCursor::KeepAnchor);
    weg.removeSelectedText();
    ZeigeHinweis(true);
}

void TEmpfangsMemo::Leeren() {
    clear();
    ZeigeHinweis(false);
}

bool TEmpfangsMemo::Verworfen() const { return FHinweis->isVisibleTo(this); }

void TEmpfangsMemo::ZeigeHinweis(bool zeigen) {
    if (zeigen == Verworfen()) {
        return;
    }
    FHinweis->setVisible(zeigen);
    setViewportMargins(0, zeigen ? FHinweis->sizeHint().height() : 0, 0, 0);
    PlatziereHinweis();
}

void TEmpfangsMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlatziereHinweis();
    if (!PasstZurBreite()) {
        FNeuTeilen->start();
    }
}

bool TEmpfangsMemo::PasstZurBreite() const {
    return viewport()->width() == FBreite || document()->blockCount() <= 1;
}

// Above the text, in the margin kept free for it.
void TEmpfangsMemo::PlatziereHinweis() {
    const QRect innen = contentsRect();
    FHinweis->setGeometry(innen.left(), innen.top(), innen.width(), FHinweis->sizeHint().height());
}

QString TEmpfangsMemo::Text() const { return TextZwischen(0, document()->characterCount() - 1); }

QString TEmpfangsMemo::TextZwischen(int von, int bis) const {
    QString text;
    const QTextBlock erster = document()->findBlock(von);
    for (QTextBlock block = erster; block.isValid() && block.position() <= bis; block = block.next()) {
        if (block != erster && block.userState() != kFortsetzung) {
            text += '\n';
        }
        const int anfang = std::max(von - block.position(), 0);
        const int laenge = std::min(bis - block.position(), block.length() - 1) - anfang;
        text += block.text().mid(anfang, std::max(laenge, 0));
    }
    return text;
}

QMimeData* TEmpfangsMemo::createMimeDataFromSelection() const {
    const QTextCursor auswahl = textCursor();
    auto* daten = new QMimeData;
    daten->setText(TextZwischen(auswahl.selectionStart(), auswahl.selectionEnd()));
    return daten;
}

}  // namespace linkwart
