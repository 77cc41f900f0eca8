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
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t MaxSequence = 1000000;
constexpr std::array<const char*, 4> FunctionNames = {"InitPondlink", "DonePondlink", "GetWRes", "GetStatusWindow"};
constexpr std::array<char, 4> FunctionLetters = {'I', 'D', 'G', 'S'};

// Any thread may call the driver functions and the controls: every access holds the recorder's lock, and
// the hook runs outside it, so a hook that waits (a blocking balance, a modal window) holds up no other call.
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
};

std::mutex& recorderLock()
{
    static std::mutex m;
    return m;
}

Recorder& recorder()
{
    static Recorder r;
    return r;
}

// Records the call under the lock, returns the hook to run after it.
std::pair<RecordingHook, void*> recordCall(RecordingFunction f)
{
    std::lock_guard lock(recorderLock());
    recorder().record(f);
    return {recorder().hook, recorder().hookContext};
}

void runHook(RecordingFunction f, std::pair<RecordingHook, void*> hook)
{
    if (hook.first)
        hook.first(f, hook.second);
}

// The four driver functions: each is recorded, then the hook runs.
struct RecordingDriver {
    void init() { runHook(RecordingInitPondlink, recordCall(RecordingInitPondlink)); }
    void done() { runHook(RecordingDonePondlink, recordCall(RecordingDonePondlink)); }
    void getWRes(double* weight)
    {
        std::pair<RecordingHook, void*> hook;
        {
            std::lock_guard lock(recorderLock());
            Recorder& r = recorder();
            r.record(RecordingGetWRes);
            hook = {r.hook, r.hookContext};
            std::optional<double> reading = r.defaultReading;
            if (!r.queue.empty()) {
                reading = r.queue.front();
                r.queue.pop_front();
            }
            if (weight && reading)
                *weight = *reading;
        }
        runHook(RecordingGetWRes, hook);
    }
    double statusWindow()
    {
        runHook(RecordingGetStatusWindow, recordCall(RecordingGetStatusWindow));
        std::lock_guard lock(recorderLock());
        return recorder().statusResult;
    }
};

RecordingDriver& driver()
{
    static RecordingDriver d;
    return d;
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

FALLMASS_PONDLINK_EXPORTS(driver())

extern "C" {

PONDLINK_API void RecordingReset(void)
{
    std::lock_guard lock(recorderLock());
    recorder() = Recorder{};
}

PONDLINK_API void RecordingQueueReading(double grams)
{
    try {
        std::lock_guard lock(recorderLock());
        recorder().queue.emplace_back(grams);
    } catch (...) {
    }
}

PONDLINK_API void RecordingQueueNoWrite(void)
{
    try {
        std::lock_guard lock(recorderLock());
        recorder().queue.emplace_back(std::nullopt);
    } catch (...) {
    }
}

PONDLINK_API void RecordingSetDefaultReading(double grams)
{
    std::lock_guard lock(recorderLock());
    recorder().defaultReading = grams;
}

PONDLINK_API void RecordingSetStatusResult(double value)
{
    std::lock_guard lock(recorderLock());
    recorder().statusResult = value;
}

PONDLINK_API void RecordingSetCallHook(RecordingHook hook, void* context)
{
    std::lock_guard lock(recorderLock());
    recorder().hook = hook;
    recorder().hookContext = context;
}

PONDLINK_API int RecordingCallCount(int function)
{
    if (function < 0 || function >= static_cast<int>(FunctionNames.size()))
        return -1;
    std::lock_guard lock(recorderLock());
    return recorder().counts[static_cast<std::size_t>(function)];
}

PONDLINK_API int RecordingSequenceLength(void)
{
    std::lock_guard lock(recorderLock());
    return static_cast<int>(recorder().sequence.size());
}

PONDLINK_API int RecordingSequenceAt(int index)
{
    std::lock_guard lock(recorderLock());
    const auto& s = recorder().sequence;
    if (index < 0 || static_cast<std::size_t>(index) >= s.size())
        return -1;
    return s[static_cast<std::size_t>(index)];
}

PONDLINK_API int RecordingSequenceText(char* buffer, int size)
{
    try {
        std::string text;
        std::lock_guard lock(recorderLock());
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
        std::lock_guard lock(recorderLock());
        for (unsigned char f : recorder().sequence)
            text += FunctionLetters[f];
        return copyText(text, buffer, size);
    } catch (...) {
        return copyText({}, buffer, size);
    }
}

}  // extern "C"
