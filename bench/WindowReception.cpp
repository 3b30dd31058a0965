#include "WindowReception.h"

#include "Goal.h"
#include "SampleText.h"
#include "Table.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

namespace linkwart::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kBusy = 20ms;
constexpr auto kBusyEvery = 1000ms;

// Runs the window's event loop for `duration`.
void RunEvents(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The receiver takes a picked rate after its next frame; a pulse shorter
// than half a bit is a rejected start, which ends that wait as well.
void PickRate(TForm1& form, TNetzHW& line, std::int32_t rate) {
    form.cbBaud->setCurrentText(QString::number(rate));
    form.Steuerung().cbBaudSelect();
    line.SetzeLeitung(true);
    std::this_thread::sleep_for(1ms);
    line.SetzeLeitung(false);
    RunEvents(500ms);
    form.mEmpf->clear();
}

// Characters of `sent` the memo shows intact and in order: the longest
// common subsequence, a line break (13 10) counting as one character.
double ShareInOrder(const QString& sent, const QString& shown) {
    std::vector<int> row(static_cast<std::size_t>(shown.size()) + 1, 0);
    for (const QChar s : sent) {
        int diagonal = 0;
        for (qsizetype j = 1; j <= shown.size(); ++j) {
            const int above = row[static_cast<std::size_t>(j)];
            row[static_cast<std::size_t>(j)] =
                s == shown[j - 1] ? diagonal + 1 : std::max(above, row[static_cast<std::size_t>(j - 1)]);
            diagonal = above;
        }
    }
    return sent.isEmpty() ? 0 : static_cast<double>(row.back()) / static_cast<double>(sent.size());
}

// Sends `text` at `rate` while the main thread is busy now and then; returns
// what the memo shows once the last frame is decided.
QString Receive(TForm1& form, TNetzHW& line, std::int32_t rate, const std::string& text) {
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [] {
        const auto end = std::chrono::steady_clock::now() + kBusy;
        while (std::chrono::steady_clock::now() < end) {
        }
    });
    busy.start(kBusyEvery);
    auto* sender = new TSender;
    sender->SetBaud(rate);
    sender->SetZAdr(3);
    sender->SetEAdr(7);
    sender->SetNetz(&line);
    sender->SetText(text);
    const auto ende = sender->ExitSignal();
    sender->Resume();
    while (!ende->Ended()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    busy.stop();
    RunEvents(std::chrono::milliseconds{3 * kZeichenBits * 1000 / rate + 100});
    return form.mEmpf->toPlainText();
}

}  // namespace

void MeasureWindowReception(TForm1& form, const std::string& lineName, bool quick, std::ostream& out) {
    TNetzHW line;
    line.Oeffne("sim:" + lineName);
    const std::string text = BenchText(static_cast<int>(kSampleText.size()) * (quick ? 1 : 4));
    const QString sent = QString::fromLatin1(text.c_str()).replace("\r\n", "\n");
    Table table{{"rate", "characters sent", "shown intact, in order"}, {}};
    const std::vector<std::int32_t> rates = quick ? std::vector<std::int32_t>{1000} : std::vector{1000, 500, 100};
    for (const std::int32_t rate : rates) {
        PickRate(form, line, rate);
        const double share = ShareInOrder(sent, Receive(form, line, rate, text));
        table.rows.push_back({std::to_string(rate), std::to_string(text.size()), Fixed(100 * share, 1) + " %"});
        PrintReported(out, "receiver",
                      "window case: shown intact in order at rate " + std::to_string(rate) + ", main thread busy",
                      100 * share, "%");
    }
    out << "### The window's receiver, main thread busy " << kBusy.count() << " ms once a second\n\n"
        << "The sample text " << (quick ? "once" : "four times") << " without a pause, from a sender on the "
        << "same virtual line, into the real window (offscreen platform).\n\n";
    table.Print(out);
}

}  // namespace linkwart::bench
