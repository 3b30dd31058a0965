#pragma once

#include <QPlainTextEdit>

class QLabel;
class QTextBlock;
class QTimer;

namespace linkwart {

// The received-text area: read-only, and appending costs the same at any
// line length and any amount of text.
//
// A line longer than kStueck characters is held as several blocks, so that
// an append lays out about kStueck characters instead of the whole line;
// the blocks after the first carry the mark kFortsetzung. A block ends only
// where the area wraps the line anyway (at the start of a laid-out line), so
// the pieces show as one line wrapped at the area's width; a change of width
// cuts the pieces anew. Copying joins them again, so what the user copies
// holds the line breaks the line carried and no others (toPlainText() shows
// the blocks as lines; Text() does not).
//
// Only the last kBehalten characters are kept (at least that many, and at
// most kBehalten + kSpielraum): older ones are dropped a block at a time,
// and a notice at the top says so until the area is emptied.
class TEmpfangsMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kStueck = 256;
    static constexpr int kBehalten = 1'000'000;
    static constexpr int kSpielraum = 50'000;
    static constexpr int kFortsetzung = 1;  // block state: continues the line before
    // A block that fits on one laid-out line is cut at this length, wider
    // than any screen shows.
    static constexpr int kEinzeilig = 8 * kStueck;

    explicit TEmpfangsMemo(QWidget* parent = nullptr);

    // Appends plain text at the end; "\n" is a line break. Follows the end
    // when it was in view.
    void Anhaengen(const QString& text);

    // Empties the area and forgets that text was dropped.
    void Leeren();

    // The whole text as copying it would give.
    QString Text() const;

    // True once older text was dropped.
    bool Verworfen() const;

    // The pieces are cut for the area's present width: no cut waits for a
    // change of width to settle.
    bool PasstZurBreite() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void HaengeZeilenteilAn(QTextCursor& ende, QStringView teil);
    void FuegeEin(QTextCursor& ende, QStringView text);
    void TeileBlock(const QTextBlock& block);
    void TeileNeu();
    QTextBlock SchneideZeileNeu(const QTextBlock& erster);
    void KuerzeAnfang();
    void ZeigeHinweis(bool zeigen);
    void PlatziereHinweis();
    QString TextZwischen(int von, int bis) const;

    QLabel* FHinweis;
    QTimer* FNeuTeilen;
    int FBreite = -1;  // the text width the pieces were cut for
};

}  // namespace linkwart
