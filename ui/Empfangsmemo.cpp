#include "Empfangsmemo.h"

#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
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

TEmpfangsMemo::TEmpfangsMemo(QWidget* parent) : QPlainTextEdit(parent), FHinweis(new QLabel(this)) {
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
        qsizetype platz = kStueck - (ende.block().length() - 1);
        if (platz <= 0) {
            ende.insertBlock();
            ende.block().setUserState(kFortsetzung);
            platz = kStueck;
        }
        const qsizetype n = std::min(platz, teil.size());
        ende.insertText(teil.left(n).toString());
        teil = teil.mid(n);
    }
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
