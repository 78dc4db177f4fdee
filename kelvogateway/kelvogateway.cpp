// The plug-in entry: the host calls kelvogateway_ with the function index in com_[8], and the
// entry hands the matching gateway function to the host's wrapper.
#include <array>

#include "gateway_common.h"
#include "gateways.h"

namespace {

using Wrapper = int (*)(char *, TesselGatewayFunction);

struct DispatchRow {
    Wrapper wrapper;
    TesselGatewayFunction function;
    const char *name;
};

// The API context: the name of the interpreter function being run.
struct ApiContext {
    const char *name;
};
static_assert(sizeof(ApiContext) == 8);

// Rows whose functions are not part of this build yet.
int not_available_yet(char *fname) {
    kelvo::gateway::raise_named("%s: not available yet\n", fname);
    return 0;
}

constexpr std::array<DispatchRow, 34> dispatch_table = {{
    {tessel_gateway, not_available_yet, "kelvo_grandgetsd"},
    {tessel_gateway, not_available_yet, "kelvo_grandsetall"},
    {tessel_gateway, not_available_yet, "kelvo_grandsetsd"},
    {tessel_gateway, not_available_yet, "kelvo_grandphr2sd"},
    {tessel_gateway, not_available_yet, "kelvo_grandinitgn"},
    {tessel_gateway, not_available_yet, "kelvo_grandsetcgn"},
    {tessel_gateway, not_available_yet, "kelvo_grandadvnst"},
    {tessel_gateway, not_available_yet, "kelvo_grandgetcgn"},
    {tessel_gateway, not_available_yet, "kelvo_grandsetgen"},
    {tessel_gateway, not_available_yet, "kelvo_grandbet"},
    {tessel_gateway, not_available_yet, "kelvo_grandf"},
    {tessel_gateway, not_available_yet, "kelvo_grandmul"},
    {tessel_gateway, not_available_yet, "kelvo_grandgam"},
    {tessel_gateway, not_available_yet, "kelvo_grandnor"},
    {tessel_gateway, tessel_kelvo_grandunf, "kelvo_grandunf"},
    {tessel_gateway, tessel_kelvo_granduin, "kelvo_granduin"},
    {tessel_gateway, not_available_yet, "kelvo_grandnbn"},
    {tessel_gateway, not_available_yet, "kelvo_grandbin"},
    {tessel_gateway, not_available_yet, "kelvo_grandmn"},
    {tessel_gateway, not_available_yet, "kelvo_grandmarkov"},
    {tessel_gateway, not_available_yet, "kelvo_grandnch"},
    {tessel_gateway, not_available_yet, "kelvo_grandnf"},
    {tessel_gateway, not_available_yet, "kelvo_grandchi"},
    {tessel_gateway, not_available_yet, "kelvo_cdfbet"},
    {tessel_gateway, not_available_yet, "kelvo_cdfbin"},
    {tessel_gateway, not_available_yet, "kelvo_cdfchi"},
    {tessel_gateway, not_available_yet, "kelvo_cdfchn"},
    {tessel_gateway, not_available_yet, "kelvo_cdff"},
    {tessel_gateway, not_available_yet, "kelvo_cdffnc"},
    {tessel_gateway, not_available_yet, "kelvo_cdfgam"},
    {tessel_gateway, not_available_yet, "kelvo_cdfnbn"},
    {tessel_gateway, not_available_yet, "kelvo_cdfnor"},
    {tessel_gateway, not_available_yet, "kelvo_cdfpoi"},
    {tessel_gateway, not_available_yet, "kelvo_cdft"},
}};

}  // namespace

extern "C" int kelvogateway_(void) {
    if (com_[11] < 0) com_[11] = 0;
    int index = com_[8];
    // The host passes 1 to 34; anything else does nothing.
    if (index < 1 || index > static_cast<int>(dispatch_table.size())) return 0;
    const DispatchRow &row = dispatch_table[static_cast<size_t>(index - 1)];
    if (!row.wrapper) return 0;

    if (!pvApiCtx) {
        pvApiCtx = MyHeapAlloc(sizeof(ApiContext), __FILE__, __LINE__);
        if (!pvApiCtx) {
            kelvo::gateway::raise_named("%s: cannot allocate the interface context\n", row.name);
            return 0;
        }
    }
    static_cast<ApiContext *>(pvApiCtx)->name = row.name;
    row.wrapper(const_cast<char *>(row.name), row.function);
    return 0;
}
