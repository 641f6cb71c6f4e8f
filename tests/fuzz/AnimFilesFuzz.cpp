// The animation files: a group record of the animation data (palette, frame table, frames and
// their runs) checked and then drawn mirrored and plain into a small target, and the
// animated-art table "animdata.ksd". The first input byte chooses the reader.
#include "datakit/InstallationFiles.h"
#include "datakit/MobileDemo.h"
#include "fuzz/FuzzSupport.h"
#include "render/AnimData.h"
#include "render/ArtImage.h"
#include "render/FrameBlit.h"

#include <vector>

namespace fuzz_anim_files {

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    if (data[0] & 1) {
        AnimData::Reset();
        AnimData::Parse(body, length);
        for (int g = 0; g < AnimData::ENTRIES; g += 97)
            (void)AnimData::CurrentOffset(g);
        animCrap::Update();
        return 0;
    }
    render::AnimGroup group;
    if (!render::AnimGroup::Validate(body, length, group, 1))
        return 0;
    static std::vector<render::Pixel> target(64 * 64);
    render::SetDrawTarget(target.data(), 64);
    render::SetFrameViewOffset(0, 0);
    const render::Rect clip{0, 0, 64, 64};
    for (int i = 0; i < group.frameCount(); ++i) {
        const render::AnimFrame* f = group.frame(i);
        if (!f)
            continue;
        for (bool mirrored : {false, true}) {
            render::FrameBlit(mirrored, 0, 32, 48, clip, group.palette(), f->runs);
            render::ShadowBlit(mirrored, 32, 48, clip, f->runs);
            (void)render::FrameHitTest(30, 40, mirrored, 32, 48, f->runs);
        }
    }
    render::SetDrawTarget(nullptr, 0);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    if (const auto* groups = kit.records(6)) {
        // A person's standing group and the tall creature's first walking group.
        for (int32_t id : {35000 + 4 * 5, 110 * datakit::MobileDemo::GIANT}) {
            auto it = groups->find(id);
            if (it == groups->end())
                continue;
            fuzz::Bytes bytes{0};
            bytes.insert(bytes.end(), it->second.bytes.begin(), it->second.bytes.end());
            seeds.add("group" + std::to_string(id), bytes);
        }
    }
    auto file = kit.files().find(AnimData::FILE_NAME);
    if (file != kit.files().end()) {
        fuzz::Bytes bytes{1};
        bytes.insert(bytes.end(), file->second.begin(),
                     file->second.begin() +
                         std::min<ptrdiff_t>(file->second.size(), 8 * AnimData::GROUP_BYTES));
        seeds.add("animdata", bytes);
    }
}

const fuzz::Target target("anim_files", TestOneInput, WriteSeeds);

} // namespace fuzz_anim_files
