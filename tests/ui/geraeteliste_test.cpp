// The port chooser's list, read from a sysfs tree and a /dev/shm of the
// test's own making: laid out as the kernel lays them out, with the tty
// entries as links into the device tree.
#include "Geraeteliste.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace linkwart::test {
namespace {

namespace fs = std::filesystem;

class GeraetelisteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        wurzel_ = dir_.path().toStdString();
        quellen_ = {wurzel_ + "/sys", wurzel_ + "/shm"};
        fs::create_directories(quellen_.Shm);
    }

    static void Schreibe(const fs::path& datei, const std::string& inhalt) {
        fs::create_directories(datei.parent_path());
        std::ofstream(datei) << inhalt << "\n";
    }

    // A tty in /sys/devices, linked from /sys/class/tty.
    fs::path Tty(const std::string& ort, const std::string& name) {
        const fs::path geraet = fs::path(quellen_.Sys) / "devices" / ort / name;
        fs::create_directories(geraet);
        fs::create_directories(fs::path(quellen_.Sys) / "class/tty");
        fs::create_directory_symlink(geraet, fs::path(quellen_.Sys) / "class/tty" / name);
        return geraet;
    }

    void Uart(const std::string& name, const std::string& typ) {
        Schreibe(Tty("platform/serial8250/tty", name) / "type", typ);
    }

    // A USB adapter: the tty's "device" leads to the interface (ttyACM) or
    // the serial port below it (ttyUSB); the product sits in the USB device.
    void Usb(const std::string& name, const std::string& usb, const std::string& tiefe, const std::string& produkt) {
        const fs::path usbGeraet = fs::path(quellen_.Sys) / "devices/pci0000:00/usb1" / usb;
        const fs::path ende = usbGeraet / tiefe;
        fs::create_directories(ende);
        if (!produkt.empty()) {
            Schreibe(usbGeraet / "product", produkt);
        }
        fs::create_directory_symlink(ende, Tty("virtual/tty", name) / "device");
    }

    QTemporaryDir dir_;
    std::string wurzel_;
    TGeraeteQuellen quellen_;
};

TEST_F(GeraetelisteTest, ListsUartsThatAnswerAdaptersWithProductsAndVirtualLines) {
    Uart("ttyS0", "4");
    Uart("ttyS1", "0");  // no UART behind it
    Uart("ttyS2", "4");
    Uart("ttyS10", "4");
    Usb("ttyUSB0", "1-1", "1-1:1.0/ttyUSB0", "FT232R USB UART");
    Usb("ttyACM0", "1-2", "1-2:1.0", "Pico");
    Usb("ttyUSB1", "1-3", "1-3:1.0/ttyUSB1", "");  // a product without a name
    Tty("virtual/tty", "tty0");
    Schreibe(fs::path(quellen_.Shm) / "linkwart-demo", "");
    Schreibe(fs::path(quellen_.Shm) / "linkwart-class-3b", "");
    Schreibe(fs::path(quellen_.Shm) / "other", "");
    fs::create_directories(fs::path(quellen_.Shm) / "linkwart-ordner");

    std::vector<std::string> liste;
    for (const TGeraet& g : SucheGeraete(quellen_)) {
        const char* art = g.Art == TGeraeteArt::Uart ? "UART" : g.Art == TGeraeteArt::Usb ? "USB" : "Leitung";
        liste.push_back(g.Geraet + " | " + g.Beschreibung + " | " + art);
    }
    const std::vector<std::string> soll = {
        "/dev/ttyACM0 | Pico | USB",
        "/dev/ttyS0 | eingebaut | UART",
        "/dev/ttyS2 | eingebaut | UART",
        "/dev/ttyS10 | eingebaut | UART",
        "/dev/ttyUSB0 | FT232R USB UART | USB",
        "/dev/ttyUSB1 |  | USB",
        "sim:class-3b | virtuelle Leitung | Leitung",
        "sim:demo | virtuelle Leitung | Leitung",
    };
    EXPECT_EQ(liste, soll);
    EXPECT_EQ(Beschreibung(quellen_, "/dev/ttyUSB0"), "FT232R USB UART");
    EXPECT_EQ(Beschreibung(quellen_, "/dev/ttyS0"), "");
    EXPECT_EQ(Beschreibung(quellen_, "sim:demo"), "");
}

TEST_F(GeraetelisteTest, AMachineWithoutSysfsOrShmListsNothing) {
    fs::remove_all(quellen_.Shm);
    EXPECT_TRUE(SucheGeraete(quellen_).empty());
    EXPECT_EQ(Beschreibung(quellen_, "/dev/ttyUSB0"), "");
}

}  // namespace
}  // namespace linkwart::test
