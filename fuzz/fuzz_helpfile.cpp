// The help file reader: any text reads as topics, nothing else.

#include "fuzz/FuzzText.h"
#include "platform/system/HelpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const platform::HelpFile help = platform::HelpFile::parse(fuzz::text(data, size));
    for (const platform::HelpTopic &topic : help.topics()) {
        if (help.byId(topic.id) == nullptr || (topic.number != 0 && help.byNumber(topic.number) == nullptr))
            __builtin_trap(); // every topic read is found again
    }
    help.byNumber(0);
    help.byId(QString());
    return 0;
}
