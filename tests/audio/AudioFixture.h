// The demo installation with its sound files and songs, the data-file cache and ".def" tables
// open, and a headless backend whose clock the test drives: the sound manager's channels play on
// its recording device and the music manager's songs on its MIDI fake.
#pragma once

#include "datafiles/FilesFixture.h"

#include "audio/CStreamBuf.h"
#include "audio/SoundManager.h"
#include "datafiles/DefTables.h"
#include "datakit/DemoCopy.h"
#include "datakit/Installation.h"
#include "datakit/SoundDemo.h"
#include "platform/headless/HeadlessBackend.h"

#include <memory>
#include <string>
#include <vector>

class AudioFixture : public FilesFixture {
protected:
    static constexpr uint32_t START_TIME = 100000;

    void SetUp() override
    {
        FilesFixture::SetUp();
        // Built and written once a process, then copied: encoding it again cost more than most
        // cases.
        static const datakit::WrittenInstallation kit([] {
            datakit::Installation demo = datakit::SharedDemoInstallation();
            datakit::AddLongSound(demo);
            return demo;
        }());
        std::string error;
        ASSERT_TRUE(kit.copyInto(install, &error)) << error;
        Options::state().CacheSize = 1;
        Options::state().Sound = 1;
        Options::state().SoundVol = 255;
        Options::state().Music = 1;
        Options::state().MusicVol = 255;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        DefTables::Load();
        backend = std::make_unique<platform::HeadlessBackend>();
        backend->useManualClock(START_TIME);
    }

    void TearDown() override
    {
        SoundManager::shutdown();
        backend.reset();
        DefTables::Teardown();
        FilesFixture::TearDown();
    }

    void startSound()
    {
        SoundManager::startup();
        ASSERT_TRUE(SoundManager::InitSoundOutput(*backend));
        audio().clearCalls();
    }

    platform::HeadlessAudio& audio() { return backend->audio(); }
    void advance(uint32_t ms) { backend->advanceClock(ms); }

    // The calls of one operation on one buffer, in order (buffers count from 1; channel i is
    // buffer i + 1).
    std::vector<int64_t> values(uint32_t buffer, const std::string& op)
    {
        std::vector<int64_t> out;
        for (const auto& c : audio().calls())
            if (c.buffer == buffer && c.op == op)
                out.push_back(c.value);
        return out;
    }
    int64_t lastValue(uint32_t buffer, const std::string& op)
    {
        const auto v = values(buffer, op);
        return v.empty() ? INT64_MIN : v.back();
    }
    int32_t channelVolume(int channel)
    {
        int32_t level = 0;
        SoundManager::GetChannel(channel)->buffer()->getVolume(&level);
        return level;
    }

    std::unique_ptr<platform::HeadlessBackend> backend;
};
