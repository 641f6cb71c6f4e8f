#include "core/MemoryManager.h"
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
        testing::internal::CaptureStderr();
        VTReport::start();
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        VTReport::reset();
        VTReport::setLogDirectory("");
    }
    // What was reported since the last call.
    std::string reports()
    {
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

TEST_F(MemoryManagerTest, ALiveObjectWithAWrongWordFails)
{
    Window window;
    window.validationCode = 0x12345678;
    EXPECT_FALSE(VALIDATE_RAW_POINTER(&window));
    EXPECT_NE(reports().find("validation_code != MemoryManager::VALID_OBJECT_BIT_PATTERN"),
              std::string::npos);
    window.validationCode = MemoryManager::VALID_OBJECT_BIT_PATTERN;
}

TEST_F(MemoryManagerTest, CopiesAreLiveObjectsOfTheirOwn)
{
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

    MemoryManager::FreeMem(nullptr, "nothing");
    MemoryManager::FreeMem(reinterpret_cast<void*>(uintptr_t(MemoryManager::FREED_MEMORY_FILL)), "fill");
    EXPECT_EQ(reports(), "");

    for (int size : {0, -5}) {
        void* empty = MemoryManager::GetMem(size, "empty");
        EXPECT_EQ(reports(), "VTReport::error: MemoryManager::GetMem: size <= 0\n");
        MemoryManager::FreeMem(empty, "empty");
    }
}

TEST_F(MemoryManagerTest, StartAndShutdownTraceLines)
{
    MemoryManager::start();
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
