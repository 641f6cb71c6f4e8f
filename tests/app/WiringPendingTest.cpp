// Wiring rows of behaviour the running client does not have yet. They are instantiated only
// when VT_WIRING_PENDING=1 is set, so a run of the suite stays green while the behaviour is
// missing and its row is at hand for whoever builds it: run
//
//     VT_WIRING_PENDING=1 app_wiring_tests --gtest_filter='Pending/*'
//
// and, once a row passes, move it into its subject's file (WiringTest.cpp or one of its own).
#include "WiringHarness.h"

#include <cstdlib>
#include <cstring>

namespace wiring_pending_test {

using namespace wiring;

std::vector<Row> PendingRows()
{
    const char* pending = std::getenv("VT_WIRING_PENDING");
    if (!pending || std::strcmp(pending, "1") != 0)
        return {};
    // No row waits for its behaviour at present.
    return {};
}

INSTANTIATE_TEST_SUITE_P(Pending, WiringRows, testing::ValuesIn(PendingRows()), RowName);

} // namespace wiring_pending_test
