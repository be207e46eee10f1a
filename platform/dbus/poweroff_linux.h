#pragma once

#include <QDBusMessage>

#include <functional>

// Powering the computer off through systemd-logind on the system bus. polkit decides whether the
// request is allowed. The request never forces: logind's inhibitor locks are honoured.
//
// Every request goes through a replaceable transport. Until the program entry installs the
// system bus with InstallSystemBus(), the transport refuses every request without sending it,
// so code that runs outside the real program (a test, say) cannot power anything off.
namespace PowerOff {

// Sends a method call; returns whether it was accepted.
using Transport = std::function<bool(const QDBusMessage &call)>;

// The call that asks logind to power off: org.freedesktop.login1.Manager.PowerOff(false),
// "false" meaning that polkit must not ask the user for authentication.
QDBusMessage PowerOffCall();

// Sends PowerOffCall() through the current transport; true when the request was accepted.
bool Request();

// Replaces the transport; returns the one it replaced. An empty transport restores the refusing
// one.
Transport SetTransport(Transport transport);

// Makes Request() reach logind over the system bus. Only the program entry calls this.
void InstallSystemBus();

} // namespace PowerOff
