// Smoke test on a real X server: starts linkwart3, waits for its window,
// saves a screenshot of it, closes it the way a window manager does
// (WM_DELETE_WINDOW) and checks that the program ends cleanly and soon.
//
// Usage: ui_smoke <linkwart3> <screenshot.png>   (run under xvfb-run)
#include <sys/mman.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Tests the program from outside, as a child process seen only through the X server, its output
// and its exit code. main starts it on a virtual line of its own, polls the root window's children
// until one bears kTitel, then reads that window's icons, grabs its picture and asks it to close.
// The helpers all use the one X connection that Qt opened, and the window id found by FindeFenster
// feeds each later step. The first check that fails ends main with 1 through Fehler, so later
// steps can rely on the earlier ones.
const char* const kTitel = "Linkwart 3 mit 20-Bit-Rahmen";

// The 0 lets the server create the atom if no client has used the name yet, so XCB_ATOM_NONE comes
// back only when the request itself fails. Each call waits for an answer from the server.
xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(x, cookie, nullptr),
                                                                         &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The length 256 counts units of four bytes, so up to 1024 bytes of title are read. A window
// without the property, or with one of another type, gives an empty string, as does a failed
// request; none of these can equal kTitel.
std::string Titel(xcb_connection_t* x, xcb_window_t fenster, xcb_atom_t eigenschaft, xcb_atom_t typ) {
    const auto cookie = xcb_get_property(x, 0, fenster, eigenschaft, typ, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(x, cookie, nullptr),
                                                                          &std::free);
    if (!reply) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The program's top-level window: a child of the root window (no window
// manager runs) whose title is the window's caption.
xcb_window_t FindeFenster(xcb_connection_t* x) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t netName = Atom(x, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(x, "UTF8_STRING");
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> baum(
        xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr), &std::free);
    if (!baum) {
        return XCB_WINDOW_NONE;
    }
    const xcb_window_t* kinder = xcb_query_tree_children(baum.get());
    for (int i = 0; i < xcb_query_tree_children_length(baum.get()); ++i) {
        // The UTF-8 title is tried first, then the older WM_NAME. A window that vanished since the
        // tree was read just has an empty title here and is passed over.
        if (Titel(x, kinder[i], netName, utf8) == kTitel ||
            Titel(x, kinder[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == kTitel) {
            return kinder[i];
        }
    }
    return XCB_WINDOW_NONE;
}

// The sizes of the icons the window carries for the window manager
// (_NET_WM_ICON: width, height and the pixels, one after the other).
QSet<std::uint32_t> Symbolbreiten(xcb_connection_t* x, xcb_window_t fenster) {
    const auto cookie = xcb_get_property(x, 0, fenster, Atom(x, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1u << 20);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(x, cookie, nullptr),
                                                                          &std::free);
    QSet<std::uint32_t> breiten;
    // A property that is not set is answered with format 0, so a window without icons ends here
    // with an empty set.
    if (!reply || reply->format != 32) {
        return breiten;
    }
    const auto* werte = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const std::size_t anzahl = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    // Steps from icon to icon: a 16x16 icon takes 2 + 256 values, so the next width stands at
    // index 258. The condition makes sure that width and height can both be read; the pixels
    // themselves are never touched.
    for (std::size_t i = 0; i + 2 <= anzahl; i += 2 + std::size_t{werte[i]} * werte[i + 1]) {
        breiten.insert(werte[i]);
    }
    return breiten;
}

void Schliesse(xcb_connection_t* x, xcb_window_t fenster) {
    xcb_client_message_event_t nachricht{};
    nachricht.response_type = XCB_CLIENT_MESSAGE;
    nachricht.format = 32;
    nachricht.window = fenster;
    nachricht.type = Atom(x, "WM_PROTOCOLS");
    nachricht.data.data32[0] = Atom(x, "WM_DELETE_WINDOW");
    nachricht.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it has selected.
    xcb_send_event(x, 0, fenster, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&nachricht));
    // Sending only queues the event in this process. Nothing after this call asks the server for
    // an answer, so without the flush the message could stay in the buffer while main waits for
    // the program to end.
    xcb_flush(x);
}

int Fehler(const char* text) {
    std::fprintf(stderr, "ui_smoke: %s\n", text);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt takes the options it knows out of argc and argv here, so the count is checked only
    // afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        return Fehler("Aufruf: ui_smoke <linkwart3> <bildschirmfoto.png>");
    }
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return Fehler("kein X-Server (QT_QPA_PLATFORM=xcb unter xvfb-run)");
    }
    xcb_connection_t* x = x11->connection();

    // The program's port 1: a virtual line of this test alone, removed afterwards.
    const QString linie = QStringLiteral("smoke-%1").arg(QCoreApplication::applicationPid());
    // Removes the line's shared memory on every return from main, failures included. It is
    // declared before the QProcess and so destroyed after it: the child is already ended when the
    // name goes.
    struct Aufraeumen {
        std::string Name;
        ~Aufraeumen() { shm_unlink(Name.c_str()); }
    } aufraeumen{"/linkwart-" + linie.toStdString()};

    QProcess programm;
    programm.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("LINKWART_COM1", "sim:" + linie);
    umgebung.insert("LINKWART_COM2", "/nonexistent/linkwart-smoke-com2");
    umgebung.insert("QT_QPA_PLATFORM", "xcb");
    programm.setProcessEnvironment(umgebung);
    programm.start(QString::fromLocal8Bit(argv[1]), {});
    if (!programm.waitForStarted(10000)) {
        return Fehler("linkwart3 startet nicht");
    }

    xcb_window_t fenster = XCB_WINDOW_NONE;
    QElapsedTimer uhr;
    uhr.start();
    // The window appears some time after the process has started, so the tree is read afresh every
    // 100 ms, for about 30 s at most.
    while ((fenster = FindeFenster(x)) == XCB_WINDOW_NONE) {
        if (uhr.elapsed() > 30000 || programm.state() == QProcess::NotRunning) {
            return Fehler("kein Fenster erschienen");
        }
        QThread::msleep(100);
    }
    QThread::msleep(1000);  // let it paint
    const QSet<std::uint32_t> symbole = Symbolbreiten(x, fenster);
    if (!symbole.contains(16) || !symbole.contains(48)) {
        return Fehler("das Fenster traegt nicht das Programmsymbol");
    }

    const QImage bild = app.primaryScreen()->grabWindow(fenster).toImage();
    // Saved before the picture is judged, so a window found empty or too small still leaves its
    // screenshot behind.
    if (!bild.save(QString::fromLocal8Bit(argv[2]))) {
        return Fehler("Bildschirmfoto nicht gespeichert");
    }
    QSet<QRgb> farben;
    // Every third pixel of every third row is enough to tell a painted window from a blank one:
    // 600x300 gives 200 x 100 samples.
    for (int y = 0; y < bild.height(); y += 3) {
        for (int x0 = 0; x0 < bild.width(); x0 += 3) {
            farben.insert(bild.pixel(x0, y));
        }
    }
    std::printf("Fenster %dx%d, %lld Farben, Foto: %s\n", bild.width(), bild.height(),
                static_cast<long long>(farben.size()), argv[2]);
    if (bild.width() < 600 || bild.height() < 300 || farben.size() < 4) {
        return Fehler("das Fenster ist leer oder zu klein");
    }

    // Restarted so that the time printed below covers the closing alone.
    uhr.restart();
    Schliesse(x, fenster);
    if (!programm.waitForFinished(5000)) {
        programm.kill();
        programm.waitForFinished();
        return Fehler("linkwart3 endet nicht, nachdem sein Fenster geschlossen wurde");
    }
    std::printf("beendet nach %lld ms mit Code %d\n", static_cast<long long>(uhr.elapsed()), programm.exitCode());
    // Both are needed: the exit code means something only if the process was not ended by a crash.
    if (programm.exitStatus() != QProcess::NormalExit || programm.exitCode() != 0) {
        return Fehler("linkwart3 endet nicht sauber");
    }
    return 0;
}
