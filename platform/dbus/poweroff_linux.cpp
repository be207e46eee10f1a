#include "platform/dbus/poweroff_linux.h"

#include <QDBusConnection>

namespace PowerOff {
namespace {

bool refuse(const QDBusMessage &)
{
    return false;
}

bool sendOnSystemBus(const QDBusMessage &call)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    return bus.call(call, QDBus::Block).type() == QDBusMessage::ReplyMessage;
}

Transport &current()
{
    static Transport transport = refuse;
    return transport;
}

} // namespace

QDBusMessage PowerOffCall()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false;
    return call;
}

bool Request()
{
    const Transport transport = current();
    return transport(PowerOffCall());
}

Transport SetTransport(Transport transport)
{
    Transport previous = current();
    current() = transport ? std::move(transport) : Transport(refuse);
    return previous;
}

void InstallSystemBus()
{
    SetTransport(sendOnSystemBus);
}

} // namespace PowerOff
