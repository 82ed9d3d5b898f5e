// libFuzzer entry: the parameter text parsers. The input is a text (cut at its first zero
// byte) read as a value text by every parameter of the plug-in, the value written back as
// text, and the same bytes split at newlines read as a quorvel-meter command line.
#include "meter/MeterOptions.h"

#include "CLS_QUORVEL.h"

#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CLS_QUORVEL plugin(QuorvelAdapter::HostContext{});
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string firstText = text.substr(0, text.find('\0'));
    for (int i = 0; i < plugin.ParamCount(); ++i) {
        const PlugParam& param = plugin.params[static_cast<size_t>(i)];
        const double value = param.ParseValue(firstText.c_str());
        char shown[64];
        param.FormatValue(value, false, shown, sizeof shown);
        param.FormatValue(param.ToNormalized(value), true, shown, sizeof shown);
    }

    std::vector<std::string> args;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        args.push_back(text.substr(start, end - start));
    }
    args.push_back(text.substr(start));
    MeterOptions options;
    if (ParseMeterOptions(args, options).empty()) {
        ResolveAgainstPlugin(plugin, options);
    }
    return 0;
}
