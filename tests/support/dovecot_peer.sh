#!/usr/bin/env bash
# A private IMAPS server for tests: Dovecot without any system service,
# unprivileged (as "nobody" when started by root, else as the caller), on a
# free loopback port, with TLS from the first byte only.
#   dovecot_peer.sh DIR CERT KEY [INTROSPECTION_URL]
# DIR (fresh, made by the caller) receives the configuration, the log, the
# logins and their mailboxes, and, once the server accepts connections, the
# file "port". Logins (passwd-file, in DIR/passwd):
#   alice@example.test  "pw d"             DIR/home/alice/Maildir: 3 unread of 5
#   carol@example.test  "q\"uo\\te é"      DIR/home/carol/Maildir: 1 unread of 1
#   bob@example.test    "pw d"             a mail folder that cannot exist: STATUS fails
# With INTROSPECTION_URL (an RFC 7662 endpoint, its client's credentials in
# the address) it also takes AUTHENTICATE XOAUTH2 and OAUTHBEARER, the token
# checked there and its "username" the login.
# The server ends with this script (terminate it by its pid) and after 15
# minutes at most.
set -euo pipefail
dir="$(cd "$1" && pwd)" cert="$2" key="$3" introspection="${4:-}"
# The tools come by absolute path from the build (cmake/test_tools.cmake).
: "${WC_DOVECOT:?not set: run through CTest}"
: "${WC_PYTHON:?not set: run through CTest}"

if [ "$(id -u)" -eq 0 ]; then
  user=nobody group=nogroup
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  user="$(id -un)" group="$(id -gn)"
  as_user=()
fi

mkdir -p "$dir/log" "$dir/run" "$dir/state"
cp "$cert" "$dir/server.pem"
cp "$key" "$dir/server.key"
chmod 755 "$dir"

# deliver LOGIN N FLAGS: message N into LOGIN's Maildir, unread when FLAGS is
# empty, else with those flags (S: seen).
deliver() {
  local box="$dir/home/$1/Maildir" name="100$2.M1P1.wc-test"
  mkdir -p "$box/cur" "$box/new" "$box/tmp"
  printf 'From: sender@example.test\r\nTo: %s@example.test\r\nSubject: message %s\r\n\r\nHello.\r\n' "$1" "$2" \
    > "$box/tmp/$name"
  if [ -z "$3" ]; then mv "$box/tmp/$name" "$box/new/$name"; else mv "$box/tmp/$name" "$box/cur/$name:2,$3"; fi
}
for n in 1 2 3; do deliver alice "$n" ""; done
for n in 4 5; do deliver alice "$n" S; done
deliver carol 1 ""
: > "$dir/not-a-folder"

cat > "$dir/passwd" <<'EOF'
alice@example.test:{PLAIN}pw d::::::
carol@example.test:{PLAIN}q"uo\te é::::::
EOF
printf 'bob@example.test:{PLAIN}pw d::::::userdb_mail=maildir:%s/not-a-folder/Maildir\n' "$dir" >> "$dir/passwd"

mechanisms=plain oauth2_passdb=""
if [ -n "$introspection" ]; then
  mechanisms="plain xoauth2 oauthbearer"
  cat > "$dir/oauth2.conf.ext" <<EOF
introspection_mode = post
introspection_url = $introspection
username_attribute = username
active_attribute = active
active_value = true
EOF
  oauth2_passdb="passdb {
  driver = oauth2
  mechanisms = xoauth2 oauthbearer
  args = $dir/oauth2.conf.ext
}"
fi

write_config() {
  cat > "$dir/dovecot.conf" <<EOF
base_dir = $dir/run
state_dir = $dir/state
instance_name = wc-test-$$
log_path = $dir/log/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = required
ssl_cert = <$dir/server.pem
ssl_key = <$dir/server.key
ssl_min_protocol = TLSv1.2
default_internal_user = $user
default_internal_group = $group
default_login_user = $user
first_valid_uid = 1
auth_mechanisms = $mechanisms
$oauth2_passdb
passdb {
  driver = passwd-file
  mechanisms = plain login
  args = scheme=PLAIN $dir/passwd
}
userdb {
  driver = static
  args = uid=$user gid=$group home=$dir/home/%n
}
mail_location = maildir:~/Maildir
service imap-login {
  chroot =
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = $1
    ssl = yes
  }
}
service anvil {
  chroot =
}
EOF
}

[ "$(id -u)" -eq 0 ] && chown -R "$user:$group" "$dir"

server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; exit 0' TERM INT
trap '[ -n "$server" ] && kill "$server" 2>/dev/null' EXIT

# A free port can be taken by someone else before Dovecot binds it: a few tries.
for _ in 1 2 3; do
  port="$("$WC_PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  write_config "$port"
  timeout --foreground 900 "${as_user[@]}" "$WC_DOVECOT" -F -c "$dir/dovecot.conf" >>"$dir/log/start.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    kill -0 "$server" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port" > "$dir/port.tmp"
      mv "$dir/port.tmp" "$dir/port"
      wait "$server" || true
      exit 0
    fi
    sleep 0.1
  done
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
done
echo "dovecot did not start; see $dir/log" >&2
cat "$dir/log/"* >&2 || true
exit 1
