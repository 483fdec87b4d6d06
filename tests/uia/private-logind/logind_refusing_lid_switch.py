'''logind as python3-dbusmock's template has it, but refusing to block the lid switch, as
logind does for a user whom polkit does not allow "org.freedesktop.login1.inhibit-handle-lid-switch".
'''

import dbus

from dbusmock.templates import logind
from dbusmock.templates.logind import BUS_NAME, MAIN_OBJ, MAIN_IFACE, SYSTEM_BUS, load, ListInhibitors  # noqa: F401

ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied'


@dbus.service.method(MAIN_IFACE, in_signature='ssss', out_signature='h')
def Inhibit(self, what, who, why, mode):
    if 'handle-lid-switch' in what.split(':'):
        raise dbus.exceptions.DBusException('Permission denied', name=ACCESS_DENIED)
    return logind.Inhibit(self, what, who, why, mode)
