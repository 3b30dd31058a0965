/*
 * Turns mouse, wheel and key input into changes of one time axis, FAchse, and paints the
 * recording, its frames and the time markers through that axis. Most view changes end in
 * SetzeAchse, which stores the axis, announces it and schedules a repaint. While FFolgt is set,
 * DatenGeaendert instead moves the axis so that the newest data sits at the right edge, on new
 * data and on resize alike. Input that pans therefore calls Verlasse before setting its axis, or
 * the next data would pull the view back. A press stores its position and axis, from which the
 * later move and release events work.
 */
#include "Wellenform.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "Feldfarben.h"
#include "RahmenModell.h"
#include "WellenMaler.h"

namespace linkwart {
namespace {

constexpr double kZoomSchritt = 1.25;      // one notch of the wheel
constexpr double kTastenZoom = 2.0;        // one press of + or −
constexpr int kKlickSpiel = 3;             // a press that moves less is a click, not a drag
constexpr double kAnfangsBitPx = 5;        // columns per bit time before the user zooms
constexpr double kRahmenImBild = 1.0 / 3;  // share of the width a shown frame takes

}  // namespace

// Keeps only a reference to `daten`, which must outlive the widget. The starting scale spreads one
// bit time over five columns: a bit time of 8000 ns gives 1600 ns per column, and bit times below
// 500 ns stop at the finest scale of 100.
TWellenform::TWellenform(const TMonitorDaten& daten, QWidget* parent) : QWidget(parent), FDaten(daten) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(210);
    // Qt then no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FAchse.NsProPixel = std::max(static_cast<double>(daten.BitzeitNs()) / kAnfangsBitPx, kFeinsteNsProPixel);
}

void TWellenform::SetzeAchse(const TZeitachse& achse) {
    FAchse = achse;
    emit AchseGeaendert();
    update();
}

// Returning early on an unchanged state keeps a connected toggle from bouncing the signal back and
// forth. FFolgt must be set before DatenGeaendert runs, because that reads it to decide whether to
// jump to the end.
void TWellenform::SetzeFolgen(bool folgen) {
    if (folgen == FFolgt) {
        return;
    }
    FFolgt = folgen;
    if (folgen) {
        FMarkiert.reset();
        DatenGeaendert();
    }
    emit FolgenGeaendert(folgen);
}

// While following, column width() is the fixed point: the moment at the right edge stays put and
// only the left edge moves.
void TWellenform::Zoome(double faktor, double x) { SetzeAchse(Gezoomt(FAchse, faktor, FFolgt ? width() : x)); }

void TWellenform::Vergroessere() { Zoome(1 / kTastenZoom, width() / 2.0); }

void TWellenform::Verkleinere() { Zoome(kTastenZoom, width() / 2.0); }

// Following is left as it is: if on, the next data keeps this scale but moves the right edge to
// the newest moment.
void TWellenform::Einpassen() {
    if (!FDaten.Aufzeichnung().Leer()) {
        SetzeAchse(Passend(FDaten.Aufzeichnung().AnfangNs(), FDaten.Aufzeichnung().EndeNs(), width()));
    }
}

void TWellenform::ZeigeRahmen(std::size_t index) {
    if (index >= FDaten.Rahmen().size()) {
        return;
    }
    const TDekodierterRahmen& r = FDaten.Rahmen()[index];
    const double dauer = static_cast<double>(r.EndeNs - r.StartNs);
    TZeitachse achse;
    // A frame of 1 ms in a widget 900 columns wide gets 300 of them, so about 3333 ns per column.
    // The inner max avoids dividing by zero before the widget has a width; the outer one catches
    // very short frames.
    achse.NsProPixel = std::max(dauer / (kRahmenImBild * std::max(width(), 1)), kFeinsteNsProPixel);
    achse.VonNs = (r.StartNs + r.EndeNs) / 2.0 - width() / 2.0 * achse.NsProPixel;
    FMarkiert = index;
    Verlasse();
    SetzeAchse(achse);
}

void TWellenform::DatenGeaendert() {
    // After the data was replaced by fewer frames the marked index could point past the end.
    if (FMarkiert && *FMarkiert >= FDaten.Rahmen().size()) {
        FMarkiert.reset();
    }
    if (FFolgt) {
        FAchse = AmEnde(FAchse, FDaten.Aufzeichnung().EndeNs(), width());
        emit AchseGeaendert();
    }
    update();
}

std::optional<std::size_t> TWellenform::RahmenBei(int x) const {
    // Half a column is added to ask for the moment in the column's middle, not at its left edge.
    const double t = FAchse.ZuZeit(x + 0.5);
    const double spiel = kKlickSpiel * FAchse.NsProPixel;
    const auto [von, bis] = FDaten.RahmenIm(static_cast<std::int64_t>(t - spiel), static_cast<std::int64_t>(t + spiel));
    std::optional<std::size_t> naechster;
    double abstand = 0;
    for (std::size_t i = von; i < bis; ++i) {
        const TDekodierterRahmen& r = FDaten.Rahmen()[i];
        // The distance is 0 inside a frame, otherwise the time to its nearer edge. Since only a
        // smaller distance replaces the candidate, the earlier frame wins a tie.
        const double a = t < r.StartNs ? r.StartNs - t : (t > r.EndeNs ? t - r.EndeNs : 0.0);
        if (!naechster || a < abstand) {
            naechster = i;
            abstand = a;
        }
    }
    return naechster;
}

void TWellenform::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kHintergrund);
    if (FDaten.Aufzeichnung().Leer()) {
        p.setPen(Qt::darkGray);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Noch keine Daten von der Leitung"));
        return;
    }
    MaleWellenform(p, FDaten, FAchse, TeileEin(rect()), FMarkiert);
    // Drawn after the waveform so that the markers lie on top of it.
    MaleMarken(p, FMarken, FAchse, TeileEin(rect()), FDaten.BitzeitNs());
}

void TWellenform::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Qt reports 120 units per notch, and some mice and modifier keys deliver them on the
    // horizontal axis. One notch up gives 1.25 to the power of -1, a factor of 0.8 and so less
    // time on screen; with Shift it moves a tenth of the width earlier.
    const double rasten = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (event->modifiers() & Qt::ShiftModifier) {
        Verlasse();
        SetzeAchse(Verschoben(FAchse, -rasten * width() / 10.0));
    } else {
        Zoome(std::pow(kZoomSchritt, -rasten), event->position().x());
    }
    event->accept();
}

void TWellenform::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        FZiehtAb = event->position().toPoint();
        // Each move is worked out from this axis and the whole distance since the press, so small
        // steps add up no rounding and dragging back restores the view.
        FAchseBeimZiehen = FAchse;
    }
}

void TWellenform::mouseMoveEvent(QMouseEvent* event) {
    if (!FZiehtAb) {
        return;
    }
    const int dx = event->position().toPoint().x() - FZiehtAb->x();
    if (std::abs(dx) >= kKlickSpiel) {
        Verlasse();
    }
    // Until the drag passes the threshold a following view stays still; a view that no longer
    // follows moves from the first pixel. Dragging right by 50 shows what lies 50 columns earlier.
    if (!FFolgt) {
        SetzeAchse(Verschoben(FAchseBeimZiehen, -dx));
    }
}

void TWellenform::mouseReleaseEvent(QMouseEvent* event) {
    if (FZiehtAb && std::abs(event->position().toPoint().x() - FZiehtAb->x()) < kKlickSpiel) {
        // A click where no frame lies clears the mark and emits nothing.
        FMarkiert = RahmenBei(FZiehtAb->x());
        if (FMarkiert) {
            emit RahmenAngeklickt(*FMarkiert);
        }
        update();
    }
    FZiehtAb.reset();
}

// Qt sends the second press of a double click here and not to mousePressEvent, so FZiehtAb stays
// empty and the release after it is not taken for another click.
void TWellenform::mouseDoubleClickEvent(QMouseEvent* event) {
    FMarken.Setze(FAchse.ZuZeit(event->position().x()));
    update();
}

void TWellenform::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            Vergroessere();
            break;
        case Qt::Key_Minus:
            Verkleinere();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            Verlasse();
            SetzeAchse(Verschoben(FAchse, (event->key() == Qt::Key_Left ? -0.25 : 0.25) * width()));
            break;
        case Qt::Key_Escape:
            FMarken.Leere();
            update();
            break;
        case Qt::Key_End:
            SetzeFolgen(true);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

// The axis holds its left edge, so a new width moves the right one; while following, it has to be
// set again.
void TWellenform::resizeEvent(QResizeEvent*) { DatenGeaendert(); }

bool TWellenform::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* hilfe = static_cast<QHelpEvent*>(event);
        ZeigeTooltip(hilfe->pos(), hilfe->globalPos());
        return true;
    }
    return QWidget::event(event);
}

QString TWellenform::TooltipBei(const QPoint& pos) const {
    if (pos.y() <= TeileEin(rect()).Lineal.bottom() || FDaten.Aufzeichnung().Leer()) {
        return {};
    }
    const double t = FAchse.ZuZeit(pos.x() + 0.5);
    const double spiel = kKlickSpiel * FAchse.NsProPixel;
    // Gaps are tried before frames, and widened by the same grace, so that one narrower than a
    // column can still be hit.
    for (const TAufzeichnungsluecke& luecke : FDaten.Aufzeichnung().Luecken()) {
        if (t >= luecke.VonNs - spiel && t <= luecke.BisNs + spiel) {
            return QStringLiteral("Lücke: von %1 ms bis %2 ms nicht gesehen (der Monitor kam nicht nach)")
                .arg(Millisekunden(luecke.VonNs - FDaten.NullpunktNs()),
                     Millisekunden(luecke.BisNs - FDaten.NullpunktNs()));
        }
    }
    const std::optional<std::size_t> index = RahmenBei(pos.x());
    return index ? Beschreibung(FDaten.Rahmen()[*index], FDaten.NullpunktNs()) : QString();
}

void TWellenform::ZeigeTooltip(const QPoint& pos, const QPoint& global) {
    const QString text = TooltipBei(pos);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Escaped into a paragraph of its own: a byte from the line is shown, never interpreted.
    QToolTip::showText(global, QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()), this);
}

// Changes neither axis nor mark, unlike SetzeFolgen(true), and stays silent when following was
// already off, so that a drag can call it on every move.
void TWellenform::Verlasse() {
    if (FFolgt) {
        FFolgt = false;
        emit FolgenGeaendert(false);
    }
}

}  // namespace linkwart
