/*
 * Puts several senders on one virtual line at once and judges the outcome twice, from the line's
 * own record and from what each receiver reported. MeasureSharing opens the stations and their
 * listeners first, then starts the recorder, then the senders, and evaluates only after waiting
 * for them. TextOf gives neighbouring stations different alphabets, so InTurn can tell whole texts
 * from mixed ones. ExtraBitsAlone times a lone sender with and without listening.
 */
#include "Sharing.h"

#include "LineName.h"
#include "LineRecord.h"
#include "Listener.h"
#include "SharedLine.h"
#include "Stats.h"
#include "mTNetzHW.h"
#include "uRahmen.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace linkwart::bench {
namespace {

using namespace std::chrono_literals;

// Texts that tell their station by their characters.
std::string TextOf(int station, int characters) {
    static const std::string alphabets[] = {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789",
                                            "!#$%&()*+,-./:;<=>?@[]^_{|}"};
    // Station 4 gets the letters of station 0 again, so only up to four stations can be told apart
    // by their characters.
    const std::string& alphabet = alphabets[station % 4];
    std::string text;
    for (int i = 0; i < characters; ++i) {
        text += alphabet[static_cast<std::size_t>(i) % alphabet.size()];
    }
    return text;
}

bool InTurn(const std::string& received, std::vector<std::string> texts) {
    // next_permutation returns false after the last order, so only a sorted start visits them all.
    // Equal texts cost no extra rounds, but n different ones mean up to n! comparisons.
    std::sort(texts.begin(), texts.end());
    do {
        std::string all;
        for (const std::string& text : texts) {
            all += text;
        }
        if (all == received) {
            return true;
        }
    } while (std::next_permutation(texts.begin(), texts.end()));
    return false;
}

}  // namespace

SharingRun MeasureSharing(std::int32_t rate, int stations, int characters, bool avoid) {
    const test::UniqueLine line;
    std::vector<std::unique_ptr<TNetzHW>> netze;
    std::vector<std::unique_ptr<test::Listener>> listeners;
    std::vector<std::string> texts;
    for (int i = 0; i < stations; ++i) {
        netze.push_back(std::make_unique<TNetzHW>());
        netze.back()->Oeffne(line.Device());
        listeners.push_back(std::make_unique<test::Listener>(*netze.back(), rate, static_cast<std::uint8_t>(i + 1)));
        texts.push_back(TextOf(i, characters));
    }
    LineRecord recorder(line.Name());
    std::vector<std::shared_ptr<const ThreadExit>> ends;
    // Senders start in a loop of their own, once every listener and the recorder exist, so no
    // early frame goes unheard.
    for (int i = 0; i < stations; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ends.push_back(test::StartSender(*netze[k], texts[k], rate, 15, static_cast<std::uint8_t>(i + 1), avoid));
    }
    for (const auto& end : ends) {
        end->WaitFor(std::chrono::minutes{10});
    }
    SharingRun run;
    std::string onLine;
    for (const test::ReadFrame& frame : test::ReadFrames(recorder.Stop(), std::chrono::milliseconds{*Bitzeit(rate)})) {
        if (frame.intact) {
            onLine += static_cast<char>(frame.data);
        }
    }
    run.intactOnLine = static_cast<int>(onLine.size());
    run.wholeOnLine = InTurn(onLine, texts);
    run.sent = stations * characters;
    // Starts at the maximum so that the minimum over the receivers can only lower it.
    run.intactAtAll = run.sent;
    run.whole = true;
    for (const auto& listener : listeners) {
        listener->WaitForFrames(static_cast<std::size_t>(run.sent), 1s);
        std::string intact;
        int shown = 0;
        for (const std::string& frame : listener->Texts()) {
            ++shown;
            if (frame.size() == 1) {
                intact += frame;
            }
        }
        run.intactAtAll = std::min(run.intactAtAll, static_cast<int>(intact.size()));
        // Damaged frames count as shown. With 300 sent, 290 shown gives 10 vanished, while 305
        // shown is capped to 300 and gives 0.
        run.vanished = std::max(run.vanished, run.sent - std::min(shown, run.sent));
        run.whole = run.whole && InTurn(intact, texts);
    }
    return run;
}

// A host pause inside one text adds tens of bit times to that text alone, in
// either design: the medians of several rounds compare the designs, not the
// pauses.
double ExtraBitsAlone(std::int32_t rate, int characters, int rounds) {
    std::vector<double> ms[2];
    for (int round = 0; round < rounds; ++round) {
        for (const bool avoid : {false, true}) {
            const test::UniqueLine line;
            TNetzHW netz;
            netz.Oeffne(line.Device());
            const auto begin = std::chrono::steady_clock::now();
            test::StartSender(netz, TextOf(0, characters), rate, 15, 1, avoid)->WaitFor(std::chrono::minutes{5});
            ms[avoid ? 1 : 0].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        }
    }
    // Bitzeit counts in milliseconds here: medians of 1300 and 1240 ms at a bit time of 10 ms give
    // 6 extra bits.
    return (Median(ms[1]) - Median(ms[0])) / *Bitzeit(rate);
}

}  // namespace linkwart::bench
