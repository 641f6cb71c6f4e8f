#include "datakit/DemoInstallation.h"
#include "datakit/Installation.h"

#include <gtest/gtest.h>

namespace {

// The demo is assembled from samples that the core, render and world tests each rely on; one
// sample silently replacing another's record breaks the other's tests in ways hard to trace.
TEST(DemoKitSamples, NoSampleReplacesAnother)
{
    const datakit::Installation inst = datakit::BuildDemoInstallation();
    std::string all;
    for (const std::string& r : inst.replaced())
        all += r + "; ";
    EXPECT_TRUE(inst.replaced().empty()) << all;
}

TEST(Installation, ReportsEachReplacedRecordAndFile)
{
    datakit::Installation inst;
    inst.addRecord(3, 4, 7, {1});
    inst.addRecord(3, 4, 8, {2});
    inst.addRecord(3, 4, 7, {3});
    inst.addFixedRecord(0, 2, {4});
    inst.addFixedRecord(0, 2, {5});
    inst.addTextFile("vt.cfg", "a=b\r\n");
    inst.addTextFile("vt.cfg", "a=c\r\n");
    const std::vector<std::string> expected = {"data 4 id 7", "fixed 0 record 2", "file vt.cfg"};
    EXPECT_EQ(inst.replaced(), expected);
    ASSERT_NE(inst.records(4), nullptr);
    EXPECT_EQ(inst.records(4)->at(7).bytes, datakit::Bytes{3});
}

} // namespace
