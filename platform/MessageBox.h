// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MessageIcon { None, Error, Information };

// One modal message with an OK button. The window layer installs a sink that shows a
// real message box; plain C++ code and tests go through the same call.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
};

// Shows the message through the installed sink; without one it goes to standard error,
// which is what the command-line modes want.
void showMessage(std::string_view text, std::string_view caption, MessageIcon icon);

// Installs the sink (not owned); nullptr restores the standard-error fallback.
void setMessageSink(MessageSink* sink);
MessageSink* messageSink();

// The caption of every failure the player sees.
inline constexpr std::string_view kErrorCaption = "Error";

// Shows text with caption "Error" and the error icon.
inline void showError(std::string_view text) {
    showMessage(text, kErrorCaption, MessageIcon::Error);
}

// Records messages instead of showing them, for tests; restores the previous sink when destroyed.
class CapturedMessages : public MessageSink {
public:
    struct Message {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };

    CapturedMessages() : previous_(messageSink()) { setMessageSink(this); }
    ~CapturedMessages() override { setMessageSink(previous_); }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    void show(std::string_view text, std::string_view caption, MessageIcon icon) override {
        messages.push_back({std::string(text), std::string(caption), icon});
    }

    std::vector<Message> messages;

private:
    MessageSink* previous_;
};

} // namespace platform
