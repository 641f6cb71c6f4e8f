/*
 * Checks pointer validation, the registry of live objects, kept pointers, heap blocks and the
 * manager's start and shutdown, mostly through the exact text they report. The fixture turns on
 * the echo to standard error and captures it, so a case provokes a report and then reads it with
 * reports(). Each read also empties the capture, so an expectation sees only what came after the
 * previous read. The helper types give the cases objects whose validated base is not at the start,
 * and blocks of two different sizes for address reuse.
 */
#include "core/MemoryManager.h"
#include "core/KeptPtr.h"
#include "core/VTReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Reports are echoed to standard error, where each case reads them.
class MemoryManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        VTReport::setLogDirectory("/nonexistent-log-folder");
        VTReport::setEchoToStderr(true);
        // The capture is opened before start() and its text thrown away, so a case does not find
        // start-up lines in its first reports(). Only one capture of standard error can be open at
        // a time, so each one is closed before the next begins.
        testing::internal::CaptureStderr();
        VTReport::start();
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        // Closes the capture that SetUp() or the last reports() left open; otherwise the next case
        // could not open its own.
        testing::internal::GetCapturedStderr();
        VTReport::reset();
        VTReport::setLogDirectory("");
    }
    // What was reported since the last call.
    std::string reports()
    {
        // Fetching the text ends the capture, so a new one is opened at once. The rest of the case
        // and TearDown() both count on one being open.
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }
};

struct Window : ValidatedObject {
    int x = 0;
};

// The validated base is not the first one, so its address differs from the object's.
struct Polymorphic {
    virtual ~Polymorphic() = default;
    double payload[3] = {};
};
struct Gump : Polymorphic, ValidatedObject {
    ~Gump() override = default;
};

bool Check(const Gump* p)
{
    return VALIDATE_RAW_POINTER(p);
}

TEST_F(MemoryManagerTest, RejectedPointersNameTheirCaseAndTheCallingLine)
{
    Window live;
    // A null reason marks the one pointer that must pass without a report. The fill is tried as
    // the plain constant and as a full 64-bit pattern, and both give the same text.
    struct {
        const Window* p;
        const char* reason;
    } cases[] = {
        {nullptr, "p == 0"},
        {reinterpret_cast<const Window*>(uintptr_t(MemoryManager::FREED_MEMORY_FILL)), "p == 0xdddddddd"},
        {reinterpret_cast<const Window*>(uintptr_t(0xDDDDDDDDDDDDDDDDull)), "p == 0xdddddddd"},
        {&live, nullptr},
    };
    for (const auto& c : cases) {
        // The report names the line the macro stands on, so the check must stay directly below
        // this one.
        const int line = __LINE__ + 1;
        EXPECT_EQ(VALIDATE_RAW_POINTER(c.p), c.reason == nullptr);
        const std::string text = reports();
        if (c.reason) {
            EXPECT_EQ(text, std::string("VTReport::warning: MemoryManager::validateRawPointer: ") + c.reason +
                                ", from file '" + __FILE__ + "', line '" + std::to_string(line) + "'\n");
        } else {
            EXPECT_EQ(text, "");
        }
    }
}

TEST_F(MemoryManagerTest, ADeletedObjectFailsWithoutBeingRead)
{
    const char* expected = "MemoryManager::validateRawPointer: validation_code != "
                           "MemoryManager::VALID_OBJECT_BIT_PATTERN, from file '";
    Gump* gump = new Gump;
    EXPECT_TRUE(Check(gump));
    EXPECT_TRUE(PointerRegistry::state().IsValid(gump));
    delete gump;
    // The address sanitizer build fails here if the check reads the freed object.
    EXPECT_FALSE(Check(gump));
    EXPECT_FALSE(PointerRegistry::state().IsValid(gump));
    EXPECT_NE(reports().find(expected), std::string::npos);
}

// The switch on for one case, and the blocks it kept handed back at its end.
class AddressReuse {
public:
    // The old setting is saved in the initializer, before the body changes it, so the destructor
    // restores it even when a failed ASSERT leaves the case early.
    AddressReuse() : m_was(PointerRegistry::AddressReuse()) { PointerRegistry::SetAddressReuse(true); }
    ~AddressReuse() { PointerRegistry::SetAddressReuse(m_was); }
    AddressReuse(const AddressReuse&) = delete;
    AddressReuse& operator=(const AddressReuse&) = delete;

private:
    bool m_was;
};

// The extra 64 bytes put this type in another block size than Gump.
struct Bigger : Gump {
    char more[64] = {};
};

TEST_F(MemoryManagerTest, AddressReuseHandsTheLastFreedBlockOfTheSizeToTheNextObject)
{
    AddressReuse reuse;
    Gump* first = new Gump;
    Gump* second = new Gump;
    // Blocks come back last in, first out: second is freed last, so again gets its block and next
    // gets the one of first. The Bigger made in between must not use up a Gump block.
    delete first;
    delete second;
    Gump* again = new Gump;
    Bigger* other = new Bigger;
    Gump* next = new Gump;
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(second));
    EXPECT_EQ(static_cast<void*>(next), static_cast<void*>(first));
    EXPECT_NE(static_cast<void*>(other), static_cast<void*>(first));
    delete again;
    delete other;
    delete next;
}

TEST_F(MemoryManagerTest, AKeptPointerFailsOnceItsObjectIsGoneWhateverTookItsAddress)
{
    const char* invalid = "validation_code != MemoryManager::VALID_OBJECT_BIT_PATTERN";
    AddressReuse reuse;
    Gump* gump = new Gump;
    KeptPtr<Gump> kept(gump);
    // Read while the object lives, because after the delete the same address belongs to the
    // successor.
    const uint64_t identity = gump->Identity();
    EXPECT_EQ(kept.get(), gump);
    EXPECT_TRUE(kept == gump);
    EXPECT_TRUE(VALIDATE_RAW_POINTER(kept));
    EXPECT_EQ(reports(), "");

    delete gump;
    Gump* successor = new Gump;
    // The rest of the case means something only if the address really was reused, so this stops it
    // instead of going on.
    ASSERT_EQ(static_cast<void*>(successor), static_cast<void*>(gump));
    // The address check alone takes the successor for the object that was kept.
    EXPECT_TRUE(VALIDATE_RAW_POINTER(gump));
    EXPECT_NE(successor->Identity(), identity);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_TRUE(kept.stale());
    EXPECT_FALSE(kept == successor);
    const int line = __LINE__ + 1;
    EXPECT_FALSE(VALIDATE_RAW_POINTER(kept));
    const std::string text = reports();
    EXPECT_NE(text.find(invalid), std::string::npos) << text;
    EXPECT_NE(text.find("line '" + std::to_string(line) + "'"), std::string::npos) << text;

    // A pointer that never held anything reports "p == 0", while the stale one above reports the
    // validation code. The two cases can be told apart in a log.
    KeptPtr<Gump> nothing;
    EXPECT_FALSE(VALIDATE_RAW_POINTER(nothing));
    EXPECT_NE(reports().find("p == 0"), std::string::npos);

    // Kept again, it follows the object that lives there now.
    kept = successor;
    EXPECT_EQ(kept.get(), successor);
    // Converting to the base has to shift the address to the ValidatedObject part and still follow
    // the same object: one delete turns both kept pointers null.
    KeptPtr<ValidatedObject> asBase(kept);
    EXPECT_EQ(asBase.get(), static_cast<ValidatedObject*>(successor));
    delete successor;
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_EQ(kept.get(), nullptr);
}

TEST_F(MemoryManagerTest, KeepingAPointerToNothingAliveKeepsNull)
{
    Gump* gump = new Gump;
    delete gump;
    KeptPtr<Gump> kept(gump);
    EXPECT_FALSE(kept.held());
    EXPECT_EQ(kept.get(), nullptr);
    Window a, b;
    EXPECT_NE(a.Identity(), b.Identity());
    EXPECT_NE(a.Identity(), PointerRegistry::NO_IDENTITY);
}

TEST_F(MemoryManagerTest, ALiveObjectWithAWrongWordFails)
{
    Window window;
    // The object is still registered, so it is the word alone that makes the check fail.
    window.validationCode = 0x12345678;
    EXPECT_FALSE(VALIDATE_RAW_POINTER(&window));
    EXPECT_NE(reports().find("validation_code != MemoryManager::VALID_OBJECT_BIT_PATTERN"),
              std::string::npos);
    // Put back so that the destructor meets an intact object.
    window.validationCode = MemoryManager::VALID_OBJECT_BIT_PATTERN;
}

TEST_F(MemoryManagerTest, CopiesAreLiveObjectsOfTheirOwn)
{
    // Counts are compared with this starting value, since other objects may be registered already.
    // Construction and copy construction each add one and assignment adds none, which gives 3,
    // then 2 once the original is gone.
    const size_t before = PointerRegistry::state().Count();
    auto original = std::make_unique<Window>();
    Window copy(*original);
    Window assigned;
    assigned = copy;
    EXPECT_EQ(PointerRegistry::state().Count(), before + 3);
    original.reset();
    EXPECT_TRUE(VALIDATE_RAW_POINTER(&copy));
    EXPECT_TRUE(VALIDATE_RAW_POINTER(&assigned));
    EXPECT_EQ(PointerRegistry::state().Count(), before + 2);
    EXPECT_FALSE(PointerRegistry::state().IsValid(nullptr));
}

TEST_F(MemoryManagerTest, HeapBlocks)
{
    void* block = MemoryManager::GetMem(64, "framedata for a test");
    ASSERT_NE(block, nullptr);
    MemoryManager::FreeMem(block, "framedata for a test");
    EXPECT_EQ(reports(), "");

    // Null and the fill value are accepted in silence.
    MemoryManager::FreeMem(nullptr, "nothing");
    MemoryManager::FreeMem(reinterpret_cast<void*>(uintptr_t(MemoryManager::FREED_MEMORY_FILL)), "fill");
    EXPECT_EQ(reports(), "");

    // A size of zero or less is reported, and whatever comes back must still be accepted by
    // FreeMem() without harm to the case.
    for (int size : {0, -5}) {
        void* empty = MemoryManager::GetMem(size, "empty");
        EXPECT_EQ(reports(), "VTReport::error: MemoryManager::GetMem: size <= 0\n");
        MemoryManager::FreeMem(empty, "empty");
    }
}

TEST_F(MemoryManagerTest, StartAndShutdownTraceLines)
{
    MemoryManager::start();
    // The second start() writes only its first line and no "started", as the manager already runs.
    // The second shutdown() below likewise ends after its first line.
    MemoryManager::start();
    EXPECT_EQ(reports(), "MemoryManager::start\nMemoryManager::started\nMemoryManager::start\n");
    EXPECT_TRUE(MemoryManager::isStarted());
    MemoryManager::shutdown();
    EXPECT_EQ(reports(), "MemoryManager::shutdown: stopping...\n"
                         "MemoryManager::report:\n"
                         " MemoryManager__OVERLOAD_GLOBAL_NEW_AND_DELETE not defined. nothing to report.\n"
                         "MemoryManager::stopped.\n");
    MemoryManager::shutdown();
    EXPECT_EQ(reports(), "MemoryManager::shutdown: stopping...\n");
    EXPECT_FALSE(MemoryManager::isStarted());
}

} // namespace
