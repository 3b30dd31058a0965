// linkwart-bench-display: what showing one frame's text costs the window
// with 0, 100 kB and 1 MB already shown, ours (append at the document's
// end) against the straightforward read-modify-write of the whole text;
// then how much of a continuous text the window's receiver shows while its
// main thread is busy now and then.
// Qt's offscreen platform; prints Markdown.
//
//   linkwart-bench-display [--quick]
#include "Empfangen.h"
#include "Empfangsmemo.h"
#include "Goal.h"
#include "LineName.h"
#include "SampleText.h"
#include "Stats.h"
#include "Table.h"
#include "WindowReception.h"
#include "uLinkwart3.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <malloc.h>

namespace linkwart::bench {
namespace {

using Show = std::function<void(TForm1&, const std::string&)>;

void ShowOurs(TForm1& form, const std::string& text) { form.ZeigeEmpfang(test::Empfangen(text)); }

void ShowLiteral(TForm1& form, const std::string& text) {
    form.mEmpf->setPlainText(form.mEmpf->toPlainText() + QString::fromLatin1(text.c_str()));
}

QString Filler(int chars) {
    const QString line = QString::fromLatin1(kSampleText.substr(0, kSampleText.find('\r')).c_str()) + "\n";
    QString text;
    while (text.size() < chars) {
        text += line;
    }
    return text.left(chars);
}

// Each append is timed up to the point where the window could take the
// next one: the call and whatever event work it left behind.
// The line breaks apart as well: a carriage return starts a new line, which
// costs more than a character and is 1 in 61 of the sample text.
struct AppendCosts {
    std::vector<double> us;
    std::vector<double> lineBreakUs;
};

AppendCosts AppendCostsUs(TForm1& form, const QString& before, int count, const Show& show) {
    form.mEmpf->setPlainText(before);
    QCoreApplication::processEvents();
    AppendCosts costs;
    for (int i = 0; i < count; ++i) {
        const char c = kSampleText[static_cast<std::size_t>(i) % kSampleText.size()];
        const auto start = std::chrono::steady_clock::now();
        show(form, std::string(1, c));
        QCoreApplication::processEvents();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        costs.us.push_back(us);
        if (c == '\r') {
            costs.lineBreakUs.push_back(us);
        }
    }
    return costs;
}

std::vector<double> Figures(const AppendCosts& costs) {
    const Summary s = Summarise(costs.us);
    return {static_cast<double>(s.n), s.p50, s.p99, s.max, Median(costs.lineBreakUs)};
}

void Measure(TForm1& form, bool quick) {
    Table table{{"memo holds", "design", "appends", "p50 (µs)", "p99 (µs)", "max (µs)", "line break median (µs)"}, {}};
    AppendCosts ours0, literal0;
    std::string flat;
    for (const int size : {0, 100'000, 1'000'000}) {
        const QString before = Filler(size);
        const int count = quick ? 10 : (size < 1'000'000 ? 400 : 150);
        const auto ours = AppendCostsUs(form, before, count, ShowOurs);
        const auto literal = AppendCostsUs(form, before, count, ShowLiteral);
        AddComparison(table,
                      {size == 0          ? "0"
                       : size < 1'000'000 ? "100 kB"
                                          : "1 MB"},
                      Figures(ours), Figures(literal), 1);
        if (size == 0) {
            ours0 = ours, literal0 = literal;
        } else if (size == 1'000'000) {
            flat = "Cost at 1 MB against the cost at 0 (p50): ours " + Fixed(Median(ours.us) / Median(ours0.us), 2) +
                   "×, literal " + Fixed(Median(literal.us) / Median(literal0.us), 0) + "×.\n\n";
        }
    }
    std::cout << "### Showing one frame's text (offscreen platform)\n\n";
    table.Print(std::cout);
    std::cout << flat;
}

// Heap in use, not the resident size: freed memory stays resident.
double HeapMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// The area keeps the newest characters only: what the process holds after
// far more than that arrived on one line, in pieces of 1000.
std::string MemoryBound(TForm1& form, bool quick) {
    form.mEmpf->Leeren();
    QCoreApplication::processEvents();
    const double before = HeapMb();
    const int pieces = quick ? 100 : 3000;
    for (int i = 0; i < pieces; ++i) {
        form.mEmpf->Anhaengen(QString(1000, 'z'));
        QCoreApplication::processEvents();
    }
    const int held = form.mEmpf->document()->characterCount();
    const double grown = HeapMb() - before;
    PrintGoal(std::cout,
              {"window", "characters the received text holds after " + std::to_string(pieces * 1000),
               "<=", TEmpfangsMemo::kBehalten + TEmpfangsMemo::kSpielraum, static_cast<double>(held), "characters"});
    PrintReported(std::cout, "window", "heap growth over those characters", grown, "MB");
    return "After " + std::to_string(pieces * 1000) + " characters on one line the area holds " + std::to_string(held) +
           "; the heap grew by " + Fixed(grown, 0) + " MB.\n\n";
}

// One line without a break, as a text sent without a final line break or
// damaged CR/LF leave it: the append at its end, and the memory the area
// holds for it. The goal is a p99 of at most 0.3 ms up to 1 MB.
void MeasureLongLine(TForm1& form, bool quick) {
    Table table{{"one line of", "appends", "p50 (µs)", "p99 (µs)", "max (µs)"}, {}};
    double worstP99 = 0;
    for (const int size : {5'000, 40'000, 300'000, 1'000'000}) {
        form.mEmpf->Leeren();
        form.mEmpf->Anhaengen(QString(size, 'x'));
        QCoreApplication::processEvents();
        const int count = quick ? 50 : 2000;
        std::vector<double> us;
        for (int i = 0; i < count; ++i) {
            const auto start = std::chrono::steady_clock::now();
            form.ZeigeEmpfang(test::Empfangen("y"));
            QCoreApplication::processEvents();
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        const Summary s = Summarise(us);
        worstP99 = std::max(worstP99, s.p99);
        table.rows.push_back({std::to_string(size) + " characters", std::to_string(s.n), Fixed(s.p50, 1),
                              Fixed(s.p99, 1), Fixed(s.max, 1)});
    }
    std::cout << "### Appending to one long line (offscreen platform)\n\n";
    table.Print(std::cout);
    PrintGoal(std::cout, {"window", "append to one line of up to 1 MB: p99", "<=", 300, worstP99, "µs"});
    std::cout << "\n" << MemoryBound(form, quick);
}

}  // namespace
}  // namespace linkwart::bench

int main(int argc, char** argv) {
    using namespace linkwart;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Both of the window's ports on lines of their own, never on a real port.
    const test::UniqueLine line1;
    const test::UniqueLine line2;
    TPortQuellen quellen;
    quellen[0].environment = line1.Device();
    quellen[1].environment = line2.Device();
    QApplication app(argc, argv);
    {
        TForm1 form(quellen);
        form.show();
        bench::Measure(form, quick);
        bench::MeasureLongLine(form, quick);
        bench::MeasureWindowReception(form, line1.Name(), quick, std::cout);
    }
    std::cout.flush();
    return 0;
}
