// The window on a virtual line in real time: a station of the test sends, the
// window's timer takes what the recording worker saw, and the frames appear
// in the table. Waits on conditions with generous bounds, never on a clock.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "LineName.h"
#include "MonitorFenster.h"
#include "RahmenModell.h"
#include "mTNetzHW.h"

extern char** environ;

namespace linkwart::test {
namespace {

bool WarteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds frist) {
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung()) {
        if (uhr.elapsed() > frist.count()) {
            return false;
        }
        QTest::qWait(5);  // sleeps between events: a spinning loop would take the sender's processor
    }
    return true;
}

TEST(FensterEchtzeit, FramesSentOnTheLineAppearInTheTable) {
    using namespace std::chrono_literals;
    const UniqueLine leitung;
    TNetzHW netz;
    netz.Oeffne(leitung.Device());  // the line exists before the monitor looks at it
    TMonitorFenster fenster(leitung.Device(), 100);
    ASSERT_TRUE(WarteBis([&] { return fenster.Quelle() != nullptr; }, 10s))
        << fenster.Statuszeile()->text().toStdString();

    // The station in a process of its own, as on a real line: the window's
    // drawing does not share its thread's timing.
    const std::string device = leitung.Device();
    const char* args[] = {LINKWART_STATION, device.c_str(), "100", "15", "3", "Hi!", nullptr};
    pid_t station = 0;
    ASSERT_EQ(posix_spawn(&station, LINKWART_STATION, nullptr, nullptr, const_cast<char**>(args), environ), 0);
    int status = -1;
    ASSERT_TRUE(WarteBis([&] { return waitpid(station, &status, WNOHANG) == station; }, 30s));
    EXPECT_EQ(status, 0);
    const TRahmenModell& modell = *fenster.Modell();
    ASSERT_TRUE(WarteBis([&] { return modell.rowCount() >= 3; }, 10s))
        << modell.rowCount() << " rows; " << fenster.Statuszeile()->text().toStdString();
    QString text;
    for (int i = 0; i < modell.rowCount(); ++i) {
        text += modell.data(modell.index(i, TRahmenModell::Zeichen)).toString().at(0);
        EXPECT_EQ(modell.data(modell.index(i, TRahmenModell::Zustand)).toString(), QStringLiteral("intakt"));
        EXPECT_EQ(modell.data(modell.index(i, TRahmenModell::Quelle)).toString(), QStringLiteral("3"));
    }
    EXPECT_EQ(text, QStringLiteral("Hi!"));
    EXPECT_TRUE(fenster.Statuszeile()->text().contains(QString::fromStdString("Leitung " + leitung.Device())));
    EXPECT_TRUE(fenster.Statuszeile()->text().contains(QStringLiteral("Zeiten exakt")));

    // Exact times need no new look at the line for another rate: the recording stays.
    const TLinienQuelle* quelle = fenster.Quelle();
    QComboBox& baud = *fenster.BaudFeld();
    baud.setCurrentIndex(baud.findText(QStringLiteral("1000")));
    emit baud.activated(baud.currentIndex());
    EXPECT_EQ(fenster.Quelle(), quelle);
    EXPECT_EQ(fenster.Daten().BitzeitNs(), 1'000'000);
    std::string gelesen;  // read at rate 1000, the frames make no sense
    for (const TDekodierterRahmen& r : fenster.Daten().Rahmen()) {
        gelesen += r.Intakt ? static_cast<char>(r.Felder.Zeichen) : '~';
    }
    EXPECT_NE(gelesen, "Hi!");
    // Watching the same line again starts a new recording on it.
    QTest::keyClick(fenster.LeitungsFeld()->lineEdit(), Qt::Key_Return);
    ASSERT_NE(fenster.Quelle(), nullptr);
    EXPECT_TRUE(fenster.Quelle()->Live());
    EXPECT_TRUE(fenster.Daten().Aufzeichnung().Wechsel().size() <= 1u);
}

TEST(FensterEchtzeit, ALineThatCannotBeWatchedIsSaid) {
    TMonitorFenster fenster("sim:kein/gueltiger/name", 100);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(WarteBis(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                box = box != nullptr ? box : qobject_cast<QMessageBox*>(w);
            }
            return box != nullptr && box->isVisible();
        },
        std::chrono::seconds(10)));
    EXPECT_TRUE(
        box->text().startsWith(QStringLiteral("Die Leitung sim:kein/gueltiger/name lässt sich nicht beobachten")))
        << box->text().toStdString();
    // The number and the cause as the station's window gives them.
    EXPECT_TRUE(box->text().endsWith(
        QStringLiteral("Fehler: 22 – sim:kein/gueltiger/name: ungültiger Name: 1 bis 100 Zeichen aus A–Z, a–z, "
                       "0–9, _, - und ., nicht mit . am Anfang")))
        << box->text().toStdString();
    EXPECT_EQ(fenster.Quelle(), nullptr);
    box->close();
}

}  // namespace
}  // namespace linkwart::test
