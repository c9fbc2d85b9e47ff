// Fuzz entry for the community server's JSON replies: the body as the login reply and as the
// reply to a bulk upload of 0 to 20 packets (the first byte).

#include "fuzzinput.h"
#include "uploadrequests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    FuzzInput input(data, size);
    const int sentCount = input.byte() % 21;
    const QByteArray body = input.rest();
    QString reason;
    if (loginReplyToken(body, &reason).isEmpty() && reason.isEmpty())
        fuzzPropertyBroken("a login reply refused without a reason");
    reason.clear();
    const std::optional<BulkResults> results = bulkReplyResults(body, sentCount, &reason);
    if (!results && reason.isEmpty())
        fuzzPropertyBroken("a bulk reply refused without a reason");
    if (results && results->size() > sentCount)
        fuzzPropertyBroken("more results than packets sent");
    return 0;
}
