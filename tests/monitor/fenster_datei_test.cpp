// The window's files: a recording saved as VCD and opened again, the frame
// table as CSV, the waveform as PNG, and what a failing file says.
#include <gtest/gtest.h>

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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
