// The window's files: a recording saved as VCD and opened again, the frame
// table as CSV, the waveform as PNG, and what a failing file says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Anbindung.h"
#include "MonitorFenster.h"
#include "RahmenModell.h"
#include "Wellenform.h"
#include "fenster_hilfe.h"

namespace linkwart::test {
namespace {

std::unique_ptr<TMonitorFenster> LiveFenster(const std::string& text, std::vector<std::size_t> beschaedigt) {
    const Welle welle = Sende(Zeichenfolge(text, kBit100, beschaedigt), kBit100);
    auto fenster = std::make_unique<TMonitorFenster>("", 100);
    fenster->Beobachte(std::make_unique<TLinienQuelle>(true, 0), QStringLiteral("Leitung sim:datei"));
    Lege(*fenster->Quelle(), {welle, welle.back().ZeitNs + 30 * kBit100});
    fenster->Abfragen();
    return fenster;
}

QStringList Zeilen(const QString& pfad) {
    QFile datei(pfad);
    EXPECT_TRUE(datei.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return QString::fromUtf8(datei.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Closes the message box on show and returns its text; empty when none came.
QString Meldung() {
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            const QString text = box->text();
            box->close();
            return text;
        }
    }
    return {};
}

TEST(FensterDateien, VcdSavedAndOpenedAgainShowsTheSameFrames) {
    QTemporaryDir ordner;
    auto live = LiveFenster("Datei", {1});
    const QString pfad = ordner.filePath(QStringLiteral("aufnahme.vcd"));
    ASSERT_TRUE(live->SpeichereVcd(pfad));
    TMonitorFenster datei("", 100);
    ASSERT_TRUE(datei.OeffneVcd(pfad));
    const TRahmenModell& vorher = *live->Modell();
    const TRahmenModell& nachher = *datei.Modell();
    ASSERT_EQ(nachher.rowCount(), 5);
    for (int zeile = 0; zeile < 5; ++zeile) {
        for (int spalte = 0; spalte < TRahmenModell::Spaltenzahl; ++spalte) {
            EXPECT_EQ(nachher.data(nachher.index(zeile, spalte)), vorher.data(vorher.index(zeile, spalte)))
                << zeile << "/" << spalte;
        }
    }
    EXPECT_FALSE(datei.Wellenform()->Folgt());  // a file is shown whole, not followed
    EXPECT_TRUE(datei.Statuszeile()->text().startsWith(QStringLiteral("Datei aufnahme.vcd")));
}

TEST(FensterDateien, CsvHasTheProgramsColumns) {
    QTemporaryDir ordner;
    auto fenster = LiveFenster("Ok!", {2});
    const QString pfad = ordner.filePath(QStringLiteral("rahmen.csv"));
    ASSERT_TRUE(fenster->SpeichereCsv(pfad));
    const QStringList zeilen = Zeilen(pfad);
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[0], QStringLiteral("zeit_ms,ziel,quelle,zeichen,pruefsumme,intakt"));
    // Frames start 10 bit times after the recording's first entry, 24 bit times apart.
    const char* const erwartet[] = {"100.000,15,3,79,", "340.000,15,3,107,", "580.000,15,3,33,"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(zeilen[i + 1].startsWith(QString::fromUtf8(erwartet[i]))) << zeilen[i + 1].toStdString();
        EXPECT_TRUE(zeilen[i + 1].endsWith(i == 2 ? QStringLiteral(",0") : QStringLiteral(",1")));
    }
}

TEST(FensterDateien, PngIsTheVisibleWaveform) {
    QTemporaryDir ordner;
    auto fenster = LiveFenster("Bild", {});
    fenster->show();
    const QString pfad = ordner.filePath(QStringLiteral("welle.png"));
    ASSERT_TRUE(fenster->SpeicherePng(pfad));
    const QImage bild(pfad);
    const TWellenform& welle = *fenster->Wellenform();
    EXPECT_EQ(bild.size(), welle.size() * welle.devicePixelRatio());
}

TEST(FensterDateien, FailuresAreSaidAndChangeNothing) {
    QTemporaryDir ordner;
    auto fenster = LiveFenster("Rest", {});
    QFile kaputt(ordner.filePath(QStringLiteral("kaputt.vcd")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("das ist <b>kein</b> VCD\n");
    kaputt.close();
    EXPECT_FALSE(fenster->OeffneVcd(kaputt.fileName()));
    EXPECT_FALSE(Meldung().isEmpty());
    EXPECT_FALSE(fenster->OeffneVcd(ordner.filePath(QStringLiteral("fehlt.vcd"))));
    EXPECT_FALSE(Meldung().isEmpty());
    EXPECT_FALSE(fenster->SpeichereCsv(QStringLiteral("/nonexistent/linkwart/rahmen.csv")));
    EXPECT_FALSE(Meldung().isEmpty());
    EXPECT_FALSE(fenster->SpeichereVcd(QStringLiteral("/nonexistent/linkwart/a.vcd")));
    EXPECT_FALSE(Meldung().isEmpty());
    EXPECT_FALSE(fenster->SpeicherePng(QStringLiteral("/nonexistent/linkwart/a.png")));
    EXPECT_FALSE(Meldung().isEmpty());
    EXPECT_EQ(fenster->Modell()->rowCount(), 4);
    EXPECT_TRUE(fenster->Quelle()->Live());
}

// The menu's save dialog as a user meets it: a German title, a name offered,
// and a name typed without extension saved with it. The file, named without
// its extension, is still taken for a recording on the command line.
// Hours of a busy line at rate 1000 as a VCD file: the text sent, frame by frame.
std::string GrosseAufnahme(const QString& pfad) {
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += static_cast<char>('!' + i % 90);
    }
    const Welle welle = Sende(Zeichenfolge(text, kBit1000), kBit1000);
    TAufzeichnung aufnahme;
    aufnahme.Lege(welle, {0, welle.back().ZeitNs + 30 * kBit1000, 0});
    EXPECT_EQ(SichereVcd(pfad.toStdString(), aufnahme, 1000), "");
    return text;
}

// A file of millions of changes loads while the window goes on working: its
// timers fire, the status line says how far it got, and in the end every
// frame is in the table. A window closed while it loads lets go of the file.
TEST(FensterDateien, LargeRecordingLoadsWhileTheWindowWorks) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("gross.vcd"));
    const std::string text = GrosseAufnahme(pfad);
    {
        TMonitorFenster verlassen("", 1000);
        ASSERT_TRUE(verlassen.OeffneVcd(pfad));
    }
    TMonitorFenster fenster("", 1000);
    int takteBeimLaden = 0;
    QStringList stati;
    QTimer uhr;
    QObject::connect(&uhr, &QTimer::timeout, [&] {
        if (fenster.Quelle() != nullptr && fenster.Quelle()->Laden()) {
            ++takteBeimLaden;
            stati << fenster.Statuszeile()->text();
        }
    });
    uhr.start(10);
    ASSERT_TRUE(fenster.OeffneVcd(pfad));
    ASSERT_TRUE(fenster.Quelle()->Laden()) << "read at once: too small a file to show loading";
    QTRY_VERIFY_WITH_TIMEOUT(!fenster.Quelle()->Laden(), 110000);
    QTRY_COMPARE_WITH_TIMEOUT(fenster.Modell()->rowCount(), static_cast<int>(text.size()), 10000);
    EXPECT_GE(takteBeimLaden, 3);
    EXPECT_FALSE(stati.filter(QRegularExpression(QStringLiteral("Lade Datei … \\d+ %"))).isEmpty())
        << stati.join('\n').toStdString();
    const std::vector<TDekodierterRahmen>& rahmen = fenster.Daten().Rahmen();
    for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_EQ(rahmen[i].Felder.Zeichen, static_cast<std::uint8_t>(text[i])) << i;
        ASSERT_TRUE(rahmen[i].Intakt) << i;
    }
    // The window learns that the file is read whole at its next look.
    QTRY_VERIFY_WITH_TIMEOUT(!fenster.Statuszeile()->text().contains(QStringLiteral("Lade")), 10000);
    EXPECT_TRUE(fenster.Statuszeile()->text().startsWith(QStringLiteral("Datei gross.vcd  ·  Rate 1000")));
}

// A FIFO whose writer says nothing: the window loads on, and lets go of it
// when closed.
TEST(FensterDateien, SilentFifoLoadsUntilTheWindowCloses) {
    QTemporaryDir ordner;
    const QByteArray pfad = ordner.filePath(QStringLiteral("still.vcd")).toLocal8Bit();
    ASSERT_EQ(mkfifo(pfad.constData(), 0600), 0);
    const int schreiber = open(pfad.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(schreiber, 0);
    const char kopf[] = "$timescale 1 ns $end\n$var wire 1 ! leitung $end\n";
    ASSERT_EQ(write(schreiber, kopf, sizeof kopf - 1), static_cast<ssize_t>(sizeof kopf - 1));
    {
        TMonitorFenster fenster("", 1000);
        ASSERT_TRUE(fenster.OeffneVcd(QString::fromLocal8Bit(pfad)));
        EXPECT_EQ(fenster.Quelle()->Laden(), -1);
        QTRY_VERIFY(fenster.Statuszeile()->text().contains(QStringLiteral("Lade Datei …")));
    }
    close(schreiber);
}

TEST(FensterDateien, SaveDialogOffersANameAndAddsTheExtension) {
    QTemporaryDir ordner;
    ASSERT_TRUE(QDir::setCurrent(ordner.path()));
    auto fenster = LiveFenster("Name", {});
    fenster->show();
    QString titel, vorschlag;
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog != nullptr && dialog->isVisible()) {
                titel = dialog->windowTitle();
                vorschlag = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                name->setText(QStringLiteral("win-aufnahme"));
                QTest::keyClick(name, Qt::Key_Return);
            }
        }
    });
    QAction* speichern = nullptr;
    for (QAction* a : fenster->findChildren<QAction*>()) {
        if (a->text() == QStringLiteral("Aufzeichnung als VCD &speichern …")) {
            speichern = a;
        }
    }
    ASSERT_NE(speichern, nullptr);
    speichern->trigger();
    EXPECT_EQ(titel, QStringLiteral("Aufzeichnung als VCD speichern"));
    EXPECT_TRUE(vorschlag.startsWith(QStringLiteral("linkwart-aufnahme-")) && vorschlag.endsWith(".vcd"))
        << vorschlag.toStdString();
    ASSERT_TRUE(QFile::exists(ordner.filePath(QStringLiteral("win-aufnahme.vcd"))));

    ASSERT_TRUE(QFile::rename(ordner.filePath(QStringLiteral("win-aufnahme.vcd")),
                              ordner.filePath(QStringLiteral("win-aufnahme"))));
    TMonitorFenster datei(ordner.filePath(QStringLiteral("win-aufnahme")).toStdString(), 100);
    datei.show();
    ASSERT_TRUE(QTest::qWaitFor([&datei] { return datei.Modell()->rowCount() == 4; }, 5000));
    EXPECT_TRUE(datei.Statuszeile()->text().startsWith(QStringLiteral("Datei win-aufnahme")));
    EXPECT_TRUE(Meldung().isEmpty());
}

}  // namespace
}  // namespace linkwart::test
