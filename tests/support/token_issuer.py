#!/usr/bin/env python3
"""A local OAuth 2 authorization server for tests, built on authlib.

    token_issuer.py CERT KEY

Stands in for a provider's identity platform. One public client, "wc-test"
(no secret), with loopback redirects (http://127.0.0.1:ANY_PORT/, RFC 8252),
the authorization code grant with PKCE S256 required, and refresh tokens
that are replaced at each use, and the device-code grant (RFC 8628). Two
listeners on 127.0.0.1, free ports:

  HTTPS (CERT, KEY), for the client and the browser:
    GET  /oauth2/v2.0/authorize  the consent page (a form) for a code request
    POST /oauth2/v2.0/authorize  consent given: a redirect to the client with the code
    POST /oauth2/v2.0/token      authorization_code, refresh_token and device_code grants
    POST /oauth2/v2.0/devicecode the device authorization: a user code for /device
    GET  /device                 where the user enters the code (a form)
    POST /device                 user_code and consent=yes (approved) or no (denied)
    POST /revoke         RFC 7009, for the public client
  HTTP, for the mail server (Dovecot) and the test:
    POST /introspect     RFC 7662, for the client "dovecot" (password
                         "introspect", basic authentication)
    POST /test/issue     JSON: a token answer for the public client, as the
                         token endpoint gives after a sign-in
    POST /test/lifetime?seconds=N  access tokens issued from now live N seconds
    POST /test/expire    every access token issued so far expires now
    POST /test/revoke    every refresh token issued so far is revoked
    POST /test/device?expires=S&hold=H&slow_down=N&approve=A  device codes
                         issued from now live S seconds, their first H polls
                         see no approval yet (pending), the Nth of them is
                         told slow_down (0: none), and with A=1 every code is
                         approved without its page (a user who is quick)
    GET  /test/counts    JSON: requests per endpoint and grant type, and per
                         device poll answer ("device pending", "device
                         slow_down", "device too early": a poll that came
                         before the interval asked had passed)

The user who consents is alice@example.test. Access tokens live for an hour
unless /test/lifetime says otherwise. Device codes ask for a poll every
second (5 s more after each slow_down) and live 10 minutes.
Once both listen, the file "ports" in the working directory holds
"https PORT" and "http PORT". Ends with a TERM, and after 15 minutes.
"""
import http.server
import json
import os
import re
import secrets
import socket
import ssl
import sys
import threading
import time
import urllib.parse

os.environ["AUTHLIB_INSECURE_TRANSPORT"] = "1"  # the redirect and introspection are plain loopback HTTP

from authlib.oauth2 import rfc6749, rfc7009, rfc7636, rfc7662, rfc8628  # noqa: E402
from authlib.oauth2.rfc6749 import grants  # noqa: E402
from authlib.oauth2.rfc6750 import BearerTokenGenerator  # noqa: E402

USER = "alice@example.test"
SCOPE = "https://outlook.office.com/IMAP.AccessAsUser.All offline_access"
LOOPBACK_REDIRECT = re.compile(r"^http://127\.0\.0\.1:[0-9]{1,5}/$")

lock = threading.Lock()
codes = {}           # code -> AuthorizationCode
tokens = {}          # access token -> Token
refresh_tokens = {}  # refresh token -> Token
counts = {}
lifetime = [3600]
https_port = [0]
device_codes = {}    # device code -> DeviceCredential
user_grants = {}     # user code -> (user, approved)
device_settings = {"expires": 600, "hold": 0, "slow_down": 0, "approve": 0}


def count(name):
    counts[name] = counts.get(name, 0) + 1


class Client(rfc6749.ClientMixin):
    def __init__(self, client_id, secret, auth_method):
        self.client_id, self.secret, self.auth_method = client_id, secret, auth_method

    def get_client_id(self):
        return self.client_id

    def get_default_redirect_uri(self):
        return None

    def get_allowed_scope(self, scope):
        return scope

    def check_redirect_uri(self, redirect_uri):
        return bool(LOOPBACK_REDIRECT.match(redirect_uri or ""))

    def check_client_secret(self, client_secret):
        return self.secret is not None and secrets.compare_digest(self.secret, client_secret)

    def check_endpoint_auth_method(self, method, endpoint):
        return method == self.auth_method

    def check_response_type(self, response_type):
        return response_type == "code" and self.auth_method == "none"

    def check_grant_type(self, grant_type):
        return self.auth_method == "none" and grant_type in ("authorization_code", "refresh_token",
                                                             rfc8628.DEVICE_CODE_GRANT_TYPE)


CLIENTS = {"wc-test": Client("wc-test", None, "none"),
           "dovecot": Client("dovecot", "introspect", "client_secret_basic")}


class AuthorizationCode(rfc6749.AuthorizationCodeMixin):
    def __init__(self, code, request):
        self.code = code
        self.client_id = request.client_id
        self.redirect_uri = request.redirect_uri
        self.scope = request.scope
        self.code_challenge = request.data.get("code_challenge")
        self.code_challenge_method = request.data.get("code_challenge_method")

    def get_redirect_uri(self):
        return self.redirect_uri

    def get_scope(self):
        return self.scope


class Token(rfc6749.TokenMixin):
    def __init__(self, token, client_id):
        self.access_token = token["access_token"]
        self.refresh_token = token.get("refresh_token")
        self.scope = token.get("scope", "")
        self.client_id = client_id
        self.expires_at = time.time() + token["expires_in"]
        self.refresh_revoked = False

    def check_client(self, client):
        return client.get_client_id() == self.client_id

    def get_scope(self):
        return self.scope

    def get_expires_in(self):  # the lifetime a refresh gives the new token
        return lifetime[0]

    def is_expired(self):
        return time.time() >= self.expires_at

    def is_revoked(self):
        return self.refresh_revoked


class CodeGrant(grants.AuthorizationCodeGrant):
    TOKEN_ENDPOINT_AUTH_METHODS = ["none"]

    def save_authorization_code(self, code, request):
        codes[code] = AuthorizationCode(code, request)

    def query_authorization_code(self, code, client):
        found = codes.get(code)
        return found if found and found.client_id == client.get_client_id() else None

    def delete_authorization_code(self, authorization_code):
        codes.pop(authorization_code.code, None)

    def authenticate_user(self, authorization_code):
        return USER


class RefreshGrant(grants.RefreshTokenGrant):
    TOKEN_ENDPOINT_AUTH_METHODS = ["none"]
    INCLUDE_NEW_REFRESH_TOKEN = True

    def authenticate_refresh_token(self, refresh_token):
        found = refresh_tokens.get(refresh_token)
        return found if found and not found.refresh_revoked else None

    def authenticate_user(self, credential):
        return USER

    def revoke_old_credential(self, credential):
        credential.refresh_revoked = True


class DeviceCredential(rfc8628.DeviceCredentialDict):
    """A device code, with the interval its client must keep and its last poll."""


class DeviceAuthorization(rfc8628.DeviceAuthorizationEndpoint):
    CLIENT_AUTH_METHODS = ["none"]
    INTERVAL = 1

    def get_verification_uri(self):
        return "https://127.0.0.1:%d/device" % https_port[0]

    @property
    def EXPIRES_IN(self):  # noqa: N802 (authlib's name)
        return device_settings["expires"]

    def save_device_credential(self, client_id, scope, data):
        device_codes[data["device_code"]] = DeviceCredential(
            client_id=client_id, scope=scope, expires_at=time.time() + self.EXPIRES_IN,
            last_poll=time.time(), polls=0, **data)


class DeviceGrant(rfc8628.DeviceCodeGrant):
    TOKEN_ENDPOINT_AUTH_METHODS = ["none"]

    def query_device_credential(self, device_code):
        credential = device_codes.get(device_code)
        if credential:
            now = time.time()
            if now - credential["last_poll"] < credential["interval"]:
                count("device too early")
            credential["last_poll"] = now
            credential["polls"] += 1
        return credential

    def query_user_grant(self, user_code):
        held = any(c["user_code"] == user_code and c["polls"] <= device_settings["hold"]
                   for c in device_codes.values())
        if held:
            return None
        return (USER, True) if device_settings["approve"] else user_grants.get(user_code)

    def should_slow_down(self, credential):
        if credential["polls"] != device_settings["slow_down"]:
            count("device pending")
            return False
        credential["interval"] += 5
        count("device slow_down")
        return True


def find_token(token_string, hint):
    if hint != "refresh_token" and token_string in tokens:
        return tokens[token_string]
    return refresh_tokens.get(token_string) or tokens.get(token_string)


class Revocation(rfc7009.RevocationEndpoint):
    CLIENT_AUTH_METHODS = ["none"]

    def query_token(self, token_string, token_type_hint):
        return find_token(token_string, token_type_hint)

    def revoke_token(self, token, request):
        token.refresh_revoked = True
        token.expires_at = 0


class Introspection(rfc7662.IntrospectionEndpoint):
    CLIENT_AUTH_METHODS = ["client_secret_basic"]

    def query_token(self, token_string, token_type_hint):
        return tokens.get(token_string)

    def introspect_token(self, token):
        return {"active": True, "client_id": token.client_id, "token_type": "Bearer", "scope": token.scope,
                "username": USER, "exp": int(token.expires_at)}

    def check_permission(self, token, client, request):
        return client.get_client_id() == "dovecot"

    def create_introspection_payload(self, token):
        if not token or token.is_expired():
            return {"active": False}
        return self.introspect_token(token)


class Server(rfc6749.AuthorizationServer):
    def query_client(self, client_id):
        return CLIENTS.get(client_id)

    def save_token(self, token, request):
        saved = Token(token, request.client.get_client_id())
        tokens[saved.access_token] = saved
        if saved.refresh_token:
            refresh_tokens[saved.refresh_token] = saved

    def send_signal(self, name, *args, **kwargs):
        pass

    def create_oauth2_request(self, request):
        return request

    def handle_response(self, status, body, headers):
        return status, body, headers


server = Server()
server.register_token_generator("default", BearerTokenGenerator(
    access_token_generator=lambda *a, **k: secrets.token_urlsafe(32),
    refresh_token_generator=lambda *a, **k: secrets.token_urlsafe(32),
    expires_generator=lambda client, grant_type: lifetime[0]))
server.register_grant(CodeGrant, [rfc7636.CodeChallenge(required=True)])
server.register_grant(RefreshGrant)
server.register_grant(DeviceGrant)
server.register_endpoint(DeviceAuthorization)
server.register_endpoint(Revocation)
server.register_endpoint(Introspection)


def consent_page(query):
    fields = "".join('<input type="hidden" name="%s" value="%s">' % (k, v.replace('"', "&quot;"))
                     for k, v in urllib.parse.parse_qsl(query))
    return ('<html><body><p>Let Windcourier read your mail?</p>'
            '<form method="post" action="/oauth2/v2.0/authorize">%s<button name="consent" value="yes">Accept</button>'
            '</form></body></html>' % fields).encode()


DEVICE_PAGE = (b'<html><body><p>Enter the code Windcourier shows.</p>'
               b'<form method="post" action="/device"><input name="user_code" value="">'
               b'<button name="consent" value="yes">Accept</button><button name="consent" value="no">Decline</button>'
               b'</form></body></html>')


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def respond(self, status, body, headers):
        self.send_response(status)
        for name, value in (headers or []):
            self.send_header(name, value)
        if isinstance(body, dict):
            body = json.dumps(body)
        body = body.encode() if isinstance(body, str) else (body or b"")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def request_object(self):
        length = int(self.headers.get("Content-Length") or 0)
        form = dict(urllib.parse.parse_qsl(self.rfile.read(length).decode())) if length else {}
        scheme = "https" if self.server.secure else "http"
        return rfc6749.OAuth2Request(self.command, "%s://127.0.0.1%s" % (scheme, self.path), form,
                                     dict(self.headers))

    def do_GET(self):
        path, _, query = self.path.partition("?")
        with lock:
            count("GET " + path)
            if self.server.secure and path == "/oauth2/v2.0/authorize":
                try:
                    server.get_consent_grant(self.request_object())
                except rfc6749.OAuth2Error as error:
                    return self.respond(400, {"error": error.error}, [("Content-Type", "application/json")])
                return self.respond(200, consent_page(query), [("Content-Type", "text/html")])
            if self.server.secure and path == "/device":
                return self.respond(200, DEVICE_PAGE, [("Content-Type", "text/html")])
            if not self.server.secure and path == "/test/counts":
                return self.respond(200, counts, [("Content-Type", "application/json")])
        self.respond(404, b"", [])

    def do_POST(self):
        path = self.path.partition("?")[0]
        request = self.request_object()
        with lock:
            count("POST " + path + (" " + request.form["grant_type"] if "grant_type" in request.form else ""))
            if self.server.secure and path == "/oauth2/v2.0/authorize":
                return self.respond(*server.create_authorization_response(request, grant_user=USER))
            if self.server.secure and path == "/oauth2/v2.0/token":
                return self.respond(*server.create_token_response(request))
            if self.server.secure and path == "/oauth2/v2.0/devicecode":
                return self.respond(*server.create_endpoint_response("device_authorization", request))
            if self.server.secure and path == "/device":
                user_code = request.form.get("user_code", "")
                if not any(c["user_code"] == user_code for c in device_codes.values()):
                    return self.respond(400, b"unknown code", [])
                user_grants[user_code] = (USER, request.form.get("consent") == "yes")
                return self.respond(200, b"<html><body><p>Done. You can close this window.</p></body></html>",
                                    [("Content-Type", "text/html")])
            if self.server.secure and path == "/revoke":
                return self.respond(*server.create_endpoint_response("revocation", request))
            if not self.server.secure and path == "/introspect":
                return self.respond(*server.create_endpoint_response("introspection", request))
            if not self.server.secure and path == "/test/issue":
                client = CLIENTS["wc-test"]
                token = server.generate_token("authorization_code", client, user=USER, scope=SCOPE)
                request.client = client
                server.save_token(token, request)
                return self.respond(200, token, [("Content-Type", "application/json")])
            if not self.server.secure and path == "/test/lifetime":
                lifetime[0] = int(request.args["seconds"])
                return self.respond(200, b"", [])
            if not self.server.secure and path == "/test/device":
                for name in ("expires", "hold", "slow_down", "approve"):
                    if name in request.args:
                        device_settings[name] = int(request.args[name])
                return self.respond(200, b"", [])
            if not self.server.secure and path == "/test/expire":
                for token in tokens.values():
                    token.expires_at = 0
                return self.respond(200, b"", [])
            if not self.server.secure and path == "/test/revoke":
                for token in refresh_tokens.values():
                    token.refresh_revoked = True
                return self.respond(200, b"", [])
        self.respond(404, b"", [])


def listener(secure, cert, key):
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    httpd.secure = secure
    if secure:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


def main():
    cert, key = sys.argv[1], sys.argv[2]
    secure, plain = listener(True, cert, key), listener(False, cert, key)
    https_port[0] = secure.server_address[1]
    with open("ports.tmp", "w") as f:
        f.write("https %d\nhttp %d\n" % (secure.server_address[1], plain.server_address[1]))
    os.rename("ports.tmp", "ports")
    time.sleep(900)


if __name__ == "__main__":
    socket.setdefaulttimeout(30)
    main()
