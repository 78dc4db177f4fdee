// The plug-in entry: every index reaches its own row and name, the API context, and the
// indexes the host never passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateways.h"
#include "host_interface.h"
#include "tessel/host_errors.h"
#include "tessel/host_runtime.h"

namespace {

// The table in index order, each row with what its count checks say when it is called
// without inputs and with two outputs requested (functions without inputs refuse the second
// output): the message shows that the row's own gateway function ran under the row's name.
struct Row {
    // Also the lookup key. The row's position plus one is its index, so a row moved or inserted
    // here shifts the index of those after it.
    const char *name;
    // The complete message including its newline, because it is compared as a whole string.
    const char *refusal;
};
const std::vector<Row> kTable = {
    {"kelvo_grandgetsd", "kelvo_grandgetsd: Wrong number of output arguments: 1 expected.\n"},
    {"kelvo_grandsetall", "kelvo_grandsetall: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandsetsd", "kelvo_grandsetsd: Wrong number of input arguments: 1 to 4 expected.\n"},
    {"kelvo_grandphr2sd", "kelvo_grandphr2sd: Wrong number of input arguments: 1 expected.\n"},
    {"kelvo_grandinitgn", "kelvo_grandinitgn: Wrong number of input arguments: 1 expected.\n"},
    {"kelvo_grandsetcgn", "kelvo_grandsetcgn: Wrong number of input arguments: 1 expected.\n"},
    {"kelvo_grandadvnst", "kelvo_grandadvnst: Wrong number of input arguments: 1 expected.\n"},
    {"kelvo_grandgetcgn", "kelvo_grandgetcgn: Wrong number of output arguments: 1 expected.\n"},
    {"kelvo_grandsetgen", "kelvo_grandsetgen: Wrong number of input arguments: 1 expected.\n"},
    {"kelvo_grandbet", "kelvo_grandbet: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandf", "kelvo_grandf: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandmul", "kelvo_grandmul: Wrong number of input arguments: 3 expected.\n"},
    {"kelvo_grandgam", "kelvo_grandgam: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandnor", "kelvo_grandnor: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandunf", "kelvo_grandunf: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_granduin", "kelvo_granduin: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandnbn", "kelvo_grandnbn: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandbin", "kelvo_grandbin: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandmn", "kelvo_grandmn: Wrong number of input arguments: 3 expected.\n"},
    {"kelvo_grandmarkov", "kelvo_grandmarkov: Wrong number of input arguments: 3 expected.\n"},
    {"kelvo_grandnch", "kelvo_grandnch: Wrong number of input arguments: 4 expected.\n"},
    {"kelvo_grandnf", "kelvo_grandnf: Wrong number of input arguments: 5 expected.\n"},
    {"kelvo_grandchi", "kelvo_grandchi: Wrong number of input arguments: 3 expected.\n"},
    {"kelvo_cdfbet", "kelvo_cdfbet: Wrong number of input arguments: 5 to 6 expected.\n"},
    {"kelvo_cdfbin", "kelvo_cdfbin: Wrong number of input arguments: 5 to 6 expected.\n"},
    {"kelvo_cdfchi", "kelvo_cdfchi: Wrong number of input arguments: 3 to 4 expected.\n"},
    {"kelvo_cdfchn", "kelvo_cdfchn: Wrong number of input arguments: 4 to 5 expected.\n"},
    {"kelvo_cdff", "kelvo_cdff: Wrong number of input arguments: 4 to 5 expected.\n"},
    {"kelvo_cdffnc", "kelvo_cdffnc: Wrong number of input arguments: 5 to 6 expected.\n"},
    {"kelvo_cdfgam", "kelvo_cdfgam: Wrong number of input arguments: 4 to 5 expected.\n"},
    {"kelvo_cdfnbn", "kelvo_cdfnbn: Wrong number of input arguments: 5 to 6 expected.\n"},
    {"kelvo_cdfnor", "kelvo_cdfnor: Wrong number of input arguments: 4 to 5 expected.\n"},
    {"kelvo_cdfpoi", "kelvo_cdfpoi: Wrong number of input arguments: 3 to 4 expected.\n"},
    {"kelvo_cdft", "kelvo_cdft: Wrong number of input arguments: 3 to 4 expected.\n"},
};

// Reads the context as a block whose first slot is the name pointer. pvApiCtx must not be null, so
// callers run the entry first.
const char *context_name() { return *static_cast<const char **>(pvApiCtx); }

// Runs the entry directly for `index` with no inputs and one requested output.
std::string dispatch(int index) {
    // Taking the error beforehand discards text left by an earlier call, so what is returned
    // belongs to this run alone.
    tessel::take_call_error();
    // The entry has no parameters and reads its request from these globals: slot 8 holds the index
    // and slot 11 the input count. Both must be set before it is called.
    com_[8] = index;
    com_[11] = 0;
    kelvogateway_();
    return tessel::take_call_error();
}

class Dispatch : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    }
};

TEST_F(Dispatch, LoaderListsTheTableInIndexOrder) {
    // The size also fixes the valid indexes as 1 to 34, on which the choice of 0 and 35 as outside
    // values below depends.
    ASSERT_EQ(kTable.size(), 34u);
    for (size_t i = 0; i < kTable.size(); ++i) {
        const tessel::ToolboxFunction *f = tessel::find_toolbox_function(kTable[i].name);
        ASSERT_NE(f, nullptr) << kTable[i].name;
        // Indexes count from one: the first row has 1 and kelvo_cdft, the last, has 34.
        EXPECT_EQ(f->index, static_cast<int>(i) + 1);
    }
}

TEST_F(Dispatch, EveryIndexRunsItsOwnRowUnderItsOwnName) {
    for (size_t i = 0; i < kTable.size(); ++i) {
        const std::string name = kTable[i].name;
        // Two outputs are requested because kelvo_grandgetsd and kelvo_grandgetcgn take no inputs
        // and would have nothing to refuse with one. The other rows already fail on their missing
        // inputs.
        auto result = tessel::call_toolbox_function(*tessel::find_toolbox_function(name), {}, 2);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.error, kTable[i].refusal) << "index " << i + 1;
        // Stops the test here if there is no context, since context_name() dereferences it.
        ASSERT_NE(pvApiCtx, nullptr);
        EXPECT_STREQ(context_name(), name.c_str());
    }
}

TEST_F(Dispatch, ContextIsAllocatedOnceAndOnlyItsNameChanges) {
    // Makes sure a context exists even when this test runs alone. Index 15 is kelvo_grandunf, and
    // 32 below is kelvo_cdfnor, so the name has to change while the pointer stays.
    dispatch(15);
    void *context = pvApiCtx;
    ASSERT_NE(context, nullptr);
    dispatch(32);
    EXPECT_EQ(pvApiCtx, context);
    EXPECT_STREQ(context_name(), "kelvo_cdfnor");

    // A context the host already holds is used as it is.
    const char *own[1] = {nullptr};
    // A single slot is enough for this stand-by context, because the name is what the entry is
    // expected to write into it.
    pvApiCtx = own;
    dispatch(16);
    EXPECT_EQ(pvApiCtx, static_cast<void *>(own));
    EXPECT_STREQ(own[0], "kelvo_granduin");
    // Puts the earlier context back. The array is local, so the global pointer would dangle once
    // the test returns.
    pvApiCtx = context;
}

TEST_F(Dispatch, IndexesOutsideTheTableDoNothing) {
    // Leaves a known name in the context. If an outside index got as far as selecting a row, the
    // name would no longer be kelvo_grandunf.
    dispatch(15);
    // 0 and 35 are the nearest values on either side of the table; the others lie further out.
    for (int index : {0, -1, 35, 1000}) {
        EXPECT_EQ(dispatch(index), "") << index;
        EXPECT_STREQ(context_name(), "kelvo_grandunf") << index;
    }
}

TEST_F(Dispatch, NegativeInputCountRunsAsZero) {
    tessel::take_call_error();
    // The globals are set by hand because dispatch() puts 0 in the count, and this case needs a
    // negative one.
    com_[8] = 15;
    com_[11] = -4;
    kelvogateway_();
    // The entry writes the corrected count back to the global, so the gateway function sees 0 and
    // gives the same refusal as for a call without inputs.
    EXPECT_EQ(com_[11], 0);
    EXPECT_EQ(tessel::take_call_error(), "kelvo_grandunf: Wrong number of input arguments: 4 expected.\n");
}

}  // namespace
