// SPDX-License-Identifier: GPL-3.0-or-later
// The recording balance driver: records every call of the four driver functions and hands out scripted
// readings. One recorder per loaded library; tests reach it only through RecordingControl.h.
#include "drivers/recording/RecordingControl.h"

#include "drivers/common/PondlinkExports.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MaxSequence = 1000000;
constexpr std::array<const char*, 4> FunctionNames = {"InitPondlink", "DonePondlink", "GetWRes", "GetStatusWindow"};
constexpr std::array<char, 4> FunctionLetters = {'I', 'D', 'G', 'S'};

struct Recorder {
    std::array<int, 4> counts{};
    std::vector<unsigned char> sequence;
    std::deque<std::optional<double>> queue;  // empty optional: that call writes nothing
    double defaultReading = 0.0;
    double statusResult = 0.0;
    RecordingHook hook = nullptr;
    void* hookContext = nullptr;

    void record(RecordingFunction f)
    {
        ++counts[static_cast<std::size_t>(f)];
        if (sequence.size() < MaxSequence)
            sequence.push_back(static_cast<unsigned char>(f));
    }
    void callHook(RecordingFunction f) const
    {
        if (hook)
            hook(f, hookContext);
    }

    // The four driver functions: each is recorded, then the hook runs.
    void init()
    {
        record(RecordingInitPondlink);
        callHook(RecordingInitPondlink);
    }
    void done()
    {
        record(RecordingDonePondlink);
        callHook(RecordingDonePondlink);
    }
    void getWRes(double* weight)
    {
        record(RecordingGetWRes);
        std::optional<double> reading = defaultReading;
        if (!queue.empty()) {
            reading = queue.front();
            queue.pop_front();
        }
        if (weight && reading)
            *weight = *reading;
        callHook(RecordingGetWRes);
    }
    double statusWindow()
    {
        record(RecordingGetStatusWindow);
        callHook(RecordingGetStatusWindow);
        return statusResult;
    }
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

int copyText(const std::string& text, char* buffer, int size)
{
    if (buffer && size > 0) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(text.size());
}

}  // namespace

FALLMASS_PONDLINK_EXPORTS(recorder())

extern "C" {

PONDLINK_API void RecordingReset(void)
{
    recorder() = Recorder{};
}

PONDLINK_API void RecordingQueueReading(double grams)
{
    try {
        recorder().queue.emplace_back(grams);
    } catch (...) {
    }
}

PONDLINK_API void RecordingQueueNoWrite(void)
{
    try {
        recorder().queue.emplace_back(std::nullopt);
    } catch (...) {
    }
}

PONDLINK_API void RecordingSetDefaultReading(double grams)
{
    recorder().defaultReading = grams;
}

PONDLINK_API void RecordingSetStatusResult(double value)
{
    recorder().statusResult = value;
}

PONDLINK_API void RecordingSetCallHook(RecordingHook hook, void* context)
{
    recorder().hook = hook;
    recorder().hookContext = context;
}

PONDLINK_API int RecordingCallCount(int function)
{
    if (function < 0 || function >= static_cast<int>(FunctionNames.size()))
        return -1;
    return recorder().counts[static_cast<std::size_t>(function)];
}

PONDLINK_API int RecordingSequenceLength(void)
{
    return static_cast<int>(recorder().sequence.size());
}

PONDLINK_API int RecordingSequenceAt(int index)
{
    const auto& s = recorder().sequence;
    if (index < 0 || static_cast<std::size_t>(index) >= s.size())
        return -1;
    return s[static_cast<std::size_t>(index)];
}

PONDLINK_API int RecordingSequenceText(char* buffer, int size)
{
    try {
        std::string text;
        for (unsigned char f : recorder().sequence) {
            if (!text.empty())
                text += ' ';
            text += FunctionNames[f];
        }
        return copyText(text, buffer, size);
    } catch (...) {
        return copyText({}, buffer, size);
    }
}

PONDLINK_API int RecordingSequenceLetters(char* buffer, int size)
{
    try {
        std::string text;
        for (unsigned char f : recorder().sequence)
            text += FunctionLetters[f];
        return copyText(text, buffer, size);
    } catch (...) {
        return copyText({}, buffer, size);
    }
}

}  // extern "C"
