'''The desktop portal's file chooser (org.freedesktop.portal.FileChooser) for tests.

OpenFile and SaveFile record what they were asked (LastRequest) and then do what the test set with
SetAnswer: answer at once with a response code and URIs, never answer, or refuse the call. The
answer is sent before the call's reply, as a portal may do, so a caller that subscribes to the
Response signal only after calling misses it. Close on a request is recorded (ClosedRequests).
AnswerLastRequest answers a request left open by "never" later.
'''

import dbus

from dbusmock import MOCK_IFACE
from dbusmock.mockobject import objects

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.FileChooser'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'
REQUEST_PREFIX = MAIN_OBJ + '/request/'
VERSION = 4


def load(mock, parameters):
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(parameters.get('version', VERSION)))
    mock.answer_mode = 'answer'
    mock.response = dbus.UInt32(0)
    mock.uris = []
    mock.last_request = []
    mock.last_request_path = ''
    mock.closed_requests = []


def describe_option(key, value):
    if key == 'handle_token':
        return 'handle_token=' + ('set' if value else 'empty')
    if key == 'current_folder':
        data = bytes(value)
        if data.endswith(b'\0'):
            return 'current_folder=' + data[:-1].decode('utf-8', 'backslashreplace') + '<NUL>'
        return 'current_folder=' + data.decode('utf-8', 'backslashreplace') + '<no NUL>'
    if key == 'filters':
        lines = []
        for name, patterns in value:
            kinds = ', '.join(('glob ' if kind == 0 else 'mime ') + str(pattern) for kind, pattern in patterns)
            lines.append('filter=' + str(name) + ': ' + kinds)
        return '\n'.join(lines)
    if isinstance(value, dbus.Boolean):
        return key + '=' + ('true' if value else 'false')
    return key + '=' + str(value)


def choose(self, method, parent_window, title, options, sender):
    self.last_request = ['method=' + method, 'parent_window=' + str(parent_window), 'title=' + str(title)]
    for key in sorted(options):
        self.last_request.extend(describe_option(str(key), options[key]).split('\n'))
    if self.answer_mode == 'refuse':
        raise dbus.exceptions.DBusException('The file chooser is switched off', name='org.freedesktop.DBus.Error.AccessDenied')
    path = REQUEST_PREFIX + sender[1:].replace('.', '_') + '/' + str(options['handle_token'])
    self.last_request_path = path
    if path not in objects:
        self.AddObject(path, REQUEST_IFACE, {}, [
            ('Close', '', '', 'objects["%s"].closed_requests.append(self.path)' % MAIN_OBJ),
        ])
    if self.answer_mode == 'answer':
        respond(path, self.response, self.uris)
    return dbus.ObjectPath(path)


def respond(path, response, uris):
    results = dbus.Dictionary({'uris': dbus.Array(uris, signature='s')}, signature='sv')
    objects[path].EmitSignal(REQUEST_IFACE, 'Response', 'ua{sv}', [dbus.UInt32(response), results])


@dbus.service.method(MAIN_IFACE, in_signature='ssa{sv}', out_signature='o', sender_keyword='sender')
def OpenFile(self, parent_window, title, options, sender=None):
    return choose(self, 'OpenFile', parent_window, title, options, sender)


@dbus.service.method(MAIN_IFACE, in_signature='ssa{sv}', out_signature='o', sender_keyword='sender')
def SaveFile(self, parent_window, title, options, sender=None):
    return choose(self, 'SaveFile', parent_window, title, options, sender)


@dbus.service.method(MOCK_IFACE, in_signature='suas', out_signature='')
def SetAnswer(self, mode, response, uris):
    '''mode "answer" (with the response code and URIs), "never" or "refuse"'''
    self.answer_mode = str(mode)
    self.response = dbus.UInt32(response)
    self.uris = [str(uri) for uri in uris]


@dbus.service.method(MOCK_IFACE, in_signature='uas', out_signature='')
def AnswerLastRequest(self, response, uris):
    respond(self.last_request_path, response, [str(uri) for uri in uris])


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='s')
def LastRequestPath(self):
    return self.last_request_path


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def LastRequest(self):
    return dbus.Array(self.last_request, signature='s')


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def ClosedRequests(self):
    return dbus.Array(self.closed_requests, signature='s')
