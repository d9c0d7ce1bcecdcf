// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MessageBox.h"

namespace platform {

// Shows messages as application-modal QMessageBox dialogs with no owner window.
class QtMessageSink : public MessageSink {
public:
    void show(std::string_view text, std::string_view caption, MessageIcon icon) override;
};

} // namespace platform
