#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

#include "Marken.h"
#include "MonitorDaten.h"
#include "Zeitachse.h"

namespace linkwart {

// The line over time with its decoded frames. Zoom with the wheel (with or
// without Ctrl) around the pointer, pan by dragging or Shift+wheel, + and −
// on the keyboard; a double click places a time marker (two: their distance
// shows in the ruler), Esc removes them. While it follows the line, the newest data stays at the
// right edge; scrolling back stops that until SetzeFolgen(true).
class TWellenform : public QWidget {
    Q_OBJECT

public:
    explicit TWellenform(const TMonitorDaten& daten, QWidget* parent = nullptr);

    const TZeitachse& Achse() const { return FAchse; }
    void SetzeAchse(const TZeitachse& achse);
    bool Folgt() const { return FFolgt; }
    void SetzeFolgen(bool folgen);

    // Zooms by `faktor` (above 1: more time on screen) around column `x`;
    // while following, around the right edge, so the newest data stays in view.
    void Zoome(double faktor, double x);
    void Vergroessere();
    void Verkleinere();
    // The whole recording across the width.
    void Einpassen();
    // Frame `index` in the middle, wide enough to read its fields.
    void ZeigeRahmen(std::size_t index);

    // New data arrived or the data was replaced.
    void DatenGeaendert();

    // The frame at column `x`, if any (a few columns' grace when frames are narrow).
    std::optional<std::size_t> RahmenBei(int x) const;
    // What the tooltip at `pos` says, as plain text: a gap, or a frame with
    // its state and why it is damaged; empty over the ruler and empty space.
    QString TooltipBei(const QPoint& pos) const;
    const TMarken& Marken() const { return FMarken; }

signals:
    void FolgenGeaendert(bool folgt);
    // A click on a frame (not a drag).
    void RahmenAngeklickt(std::size_t index);
    void AchseGeaendert();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ZeigeTooltip(const QPoint& pos, const QPoint& global);
    void Verlasse();  // the user moved away from the newest data

    const TMonitorDaten& FDaten;
    TZeitachse FAchse;
    bool FFolgt = true;
    std::optional<QPoint> FZiehtAb;
    TZeitachse FAchseBeimZiehen;
    std::optional<std::size_t> FMarkiert;
    TMarken FMarken;
};

}  // namespace linkwart
