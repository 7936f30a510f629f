// The installed host, and the life-cycle messages every host shares.
#include "host/Host.hpp"

#include "host/DesktopHost.hpp"

namespace {
std::shared_ptr<Host> installed;
} // namespace

Host& Host::get()
{
    if (!installed)
        installed = DesktopHost::create();
    return *installed;
}

void Host::set(std::shared_ptr<Host> host) { installed = std::move(host); }

void Host::reset() { installed.reset(); }

void Host::register_msg_handler(std::function<void()> background, std::function<void()> foreground,
                                std::function<void()> active, std::function<void()> warning)
{
    onBackground_ = std::move(background);
    onForeground_ = std::move(foreground);
    onActive_ = std::move(active);
    onWarning_ = std::move(warning);
}

void Host::sendAppMessage(AppMessage message)
{
    // A copy: a handler may register new handlers while it runs.
    std::function<void()> handler;
    switch (message) {
    case AppMessage::EnterBackground: handler = onBackground_; break;
    case AppMessage::EnterForeground: handler = onForeground_; break;
    case AppMessage::BecomeActive: handler = onActive_; break;
    case AppMessage::MemoryWarning: handler = onWarning_; break;
    }
    if (handler)
        handler();
}

void Host::onWindowEvent(WindowEvent event)
{
    switch (event) {
    case WindowEvent::FocusLost:
    case WindowEvent::Minimized:
        if (!inBackground_) {
            inBackground_ = true;
            sendAppMessage(AppMessage::EnterBackground);
        }
        break;
    case WindowEvent::FocusGained:
    case WindowEvent::Restored:
        if (inBackground_) {
            inBackground_ = false;
            sendAppMessage(AppMessage::EnterForeground);
            sendAppMessage(AppMessage::BecomeActive);
        }
        break;
    }
}
