// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MessageBox.h"

#include <cstdio>

namespace platform {

namespace {
MessageSink* installedSink = nullptr;
}

void setMessageSink(MessageSink* sink) {
    installedSink = sink;
}

MessageSink* messageSink() {
    return installedSink;
}

void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
    if (installedSink != nullptr) {
        installedSink->show(text, caption, icon);
        return;
    }
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
}

} // namespace platform
