/*
 * Builds logind's power-off call and hands it to a process-wide transport, which is the refusing
 * one until another is set.
 */
#include "platform/dbus/poweroff_linux.h"

#include <QDBusConnection>

namespace PowerOff {
namespace {

bool Refuse(const QDBusMessage &)
{
    return false;
}

bool SendOnSystemBus(const QDBusMessage &call)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    // Blocks until a reply or a timeout; an error reply, such as a refusal, has another type and
    // gives false.
    return bus.call(call, QDBus::Block).type() == QDBusMessage::ReplyMessage;
}

Transport &Current()
{
    static Transport transport = Refuse;
    return transport;
}

} // namespace

QDBusMessage PowerOffCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false;
    return call;
}

bool Request()
{
    // Called through a copy, so a transport that replaces itself while running stays alive until
    // it returns.
    const Transport transport = Current();
    return transport(PowerOffCall());
}

Transport SetTransport(Transport transport)
{
    Transport previous = Current();
    Current() = transport ? std::move(transport) : Transport(Refuse);
    return previous;
}

void InstallSystemBus()
{
    SetTransport(SendOnSystemBus);
}

} // namespace PowerOff
