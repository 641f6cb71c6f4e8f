/*
 * Plays recorded nodes from a linked list, where a node either finishes at once or waits for a
 * later Step. StartRecording creates the sequence, AddNode appends to it, and StopRecording hands
 * it to PlayFrom, which alternates playNode and advance until a node waits. Step then advances
 * past the waiting node and enters PlayFrom again. A sequence owns its nodes and is deleted after
 * its last pass, so a raw pointer may be dead once PlayFrom or Step returns. The shared state
 * tracks the recorded sequence, the live ones and the steps being held.
 */
#include "world/Sequence.h"

#include "core/VTReport.h"
#include "render/AnimatingMobiles.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <cstring>

namespace {

CMobile* SequenceMobile(uint32_t serial)
{
    // Serial 0 means no object and gives null without a lookup; an object that is not a mobile
    // also gives null.
    CDynamicObj* obj = serial ? CObjectManager::GetObjBySerial(serial) : nullptr;
    return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(obj)) : nullptr;
}

bool IsEffectNode(int type)
{
    return (type >= SEQ_FIXED_AT_CELL && type <= SEQ_MOVE_OBJECT_TO_OBJECT) ||
           (type >= SEQ_HUED_FIXED_AT_CELL && type <= SEQ_HUED_MOVE_OBJECT_TO_OBJECT);
}

// The objects an effect node of this type refers to: bit 0 the source, bit 1 the target.
int EffectNodeObjects(int type)
{
    // Hued types lie 9 above their plain counterparts, so 13 becomes 4, cell to object, and yields
    // 2. Callers check IsEffectNode first, since other types are not meaningful here.
    switch (type >= SEQ_HUED_FIXED_AT_CELL ? type - 9 : type) {
    case SEQ_FIXED_ON_OBJECT:
    case SEQ_LIGHTNING:
    case SEQ_MOVE_OBJECT_TO_CELL:
        return 1;
    case SEQ_MOVE_CELL_TO_OBJECT:
        return 2;
    case SEQ_MOVE_OBJECT_TO_OBJECT:
        return 3;
    default:
        return 0;
    }
}

template <class T> bool ReadNode(const SequenceNode* node, T& out)
{
    // Data shorter than the structure is refused and `out` keeps its defaults; extra bytes are
    // ignored. Copying avoids any demand on the alignment of the byte vector.
    if (node->data.size() < sizeof out)
        return false;
    std::memcpy(&out, node->data.data(), sizeof out);
    return true;
}

} // namespace

CSequence::State& CSequence::state()
{
    static State s;
    return s;
}

void CSequence::SetServices(SequenceServices* services)
{
    state().services.install(services);
}

SequenceServices& CSequence::Services()
{
    return state().services.get();
}

CSequence::CSequence()
{
    VTReport::message("CSequence::CSequence(): begin.\n");
    state().live.push_back(this);
}

CSequence::~CSequence()
{
    // The successor is read before the node holding it is deleted.
    for (SequenceNode* node = first; node;) {
        SequenceNode* next = node->next;
        delete node;
        node = next;
    }
    State& s = state();
    // Deleting the sequence being recorded also ends the recording, so a new one can start.
    if (s.recorded == this) {
        s.recorded = nullptr;
        s.recording = false;
    }
    std::erase(s.live, this);
}

void CSequence::AddNode(int type, const void* data, size_t length)
{
    auto* node = new SequenceNode;
    node->type = type;
    if (data && length)
        node->data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    // Walking the links themselves lets an empty list and a filled one be handled alike: `tail`
    // ends on the null link to fill.
    SequenceNode** tail = &first;
    while (*tail)
        tail = &(*tail)->next;
    *tail = node;
}

CSequence::Played CSequence::playNode(SequenceNode* node)
{
    if (!node)
        return Played::Done;
    if (IsEffectNode(node->type)) {
        SequenceEffectData d;
        if (!ReadNode(node, d))
            return Played::Done;
        const int objects = EffectNodeObjects(node->type);
        // Only the objects this type refers to are checked, so a cell-to-cell effect plays
        // whatever its serials hold.
        if (((objects & 1) && !SequenceMobile(d.source)) || ((objects & 2) && !SequenceMobile(d.target)))
            return Played::Done;
        // Waiting is returned only if an effect was made, since otherwise no Step would come to
        // move the sequence on.
        return Services().playEffect(this, node->type, d) ? Played::Waiting : Played::Done;
    }
    if (node->type == SEQ_SOUND) {
        SequenceSoundData d;
        if (ReadNode(node, d))
            Services().playSound(d.soundId, d.x, d.y, d.z);
        return Played::Done;
    }
    if (node->type == SEQ_ANIMATION || node->type == SEQ_ANIMATION_2) {
        SequenceAnimationData d;
        CMobile* mobile = ReadNode(node, d) ? SequenceMobile(d.mobile) : nullptr;
        // A mobile that already plays for another sequence would leave that one waiting forever.
        if (!mobile || mobile->sequence)
            return Played::Done;
        const bool listed = mobile->listed != 0;
        // A listed mobile leaves the draw list while its action changes and is put back
        // afterwards; an unlisted one stays off.
        if (listed)
            mobile->RemoveFromDrawList();
        // Every recorded value is taken: the repetition fields left from the mobile's last action
        // would loop a mobile that never acted for ever, and the sequence would never go on.
        mobile->SetActionStart(d.action, d.frameCount, d.delay, d.repeatCount, d.reverse, d.repeat);
        mobile->sequence = this;
        StartMobileAnimation(mobile);
        if (listed)
            mobile->AddToDrawList();
        return Played::Waiting;
    }
    return Played::Done;
}

bool CSequence::advance()
{
    if (current && current->next) {
        current = current->next;
        return true;
    }
    // The count includes the pass just ended: 3 goes to 2, then 1, and the third end returns
    // false. Both 0 and 1 give a single pass.
    if (repeat <= 1)
        return false;
    --repeat;
    current = first;
    return current != nullptr;
}

void CSequence::PlayFrom(CSequence* given)
{
    // A loop rather than a call per node: a long run of sounds or skipped nodes never deepens
    // the stack, and the sequence is deleted only here, after its last node. Playing a node calls
    // out to the effects, which may end the sequence, so it is held with its identity.
    const KeptPtr<CSequence> kept(given);
    while (CSequence* sequence = kept.get()) {
        if (sequence->playNode(sequence->current) == Played::Waiting)
            return;
        // Playing the node may have deleted the sequence, so the handle is tested again before
        // advance touches it.
        if (!kept)
            return;
        if (!sequence->advance()) {
            delete sequence;
            return;
        }
    }
}

void CSequence::Step(CSequence* sequence)
{
    State& s = state();
    // The registry is asked before anything is read through the pointer, so a late call for a
    // deleted sequence does nothing.
    if (!sequence || !PointerRegistry::state().IsValid(sequence))
        return;
    if (s.holdSteps > 0) {
        s.heldSteps.emplace_back(sequence);
        return;
    }
    if (!sequence->advance()) {
        delete sequence;
        return;
    }
    PlayFrom(sequence);
}

CSequence* CSequence::Recording()
{
    State& s = state();
    return s.recording ? s.recorded.get() : nullptr;
}

bool CSequence::StartRecording()
{
    State& s = state();
    if (Recording())
        return false;
    s.recorded = new CSequence();
    s.recording = true;
    return true;
}

bool CSequence::StopRecording(int count)
{
    State& s = state();
    CSequence* sequence = Recording();
    if (!sequence)
        return false;
    s.recording = false;
    // The recording is let go before playback, so another can be started while this sequence still
    // plays.
    s.recorded = nullptr;
    // Only the low 8 bits are kept: 256 becomes 0, which plays one pass.
    sequence->repeat = static_cast<uint8_t>(count);
    sequence->current = sequence->first;
    if (!sequence->first) {
        delete sequence;
        return true;
    }
    PlayFrom(sequence);
    return true;
}

void CSequence::Reset()
{
    State& s = state();
    // The destructor removes the sequence from `live`, which is what makes this loop end.
    while (!s.live.empty())
        delete s.live.back();
    s.recording = false;
    s.recorded = nullptr;
    s.holdSteps = 0;
    s.heldSteps.clear();
}

void CSequence::HoldSteps()
{
    ++state().holdSteps;
}

void CSequence::ReleaseSteps()
{
    State& s = state();
    // Holds nest: after two HoldSteps calls the first release only lowers the count, and the
    // second runs the steps.
    if (s.holdSteps > 0 && --s.holdSteps > 0)
        return;
    std::vector<KeptPtr<CSequence>> held;
    // The list is swapped out because a step may take a new hold and queue again, which would
    // otherwise change the vector being walked.
    held.swap(s.heldSteps);
    for (const KeptPtr<CSequence>& sequence : held)
        Step(sequence.get());
}
