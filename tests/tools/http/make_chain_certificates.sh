#!/usr/bin/env bash
# Makes the server certificates of the certificate-rule cases, each for
# 127.0.0.1 and from the authority given:
#   make_chain_certificates.sh CA_CERT CA_KEY DIR
# DIR/CASE.pem holds the server's certificate (and the intermediate it
# sends after it), DIR/CASE.key its key. The cases (certificate_cases.h):
#   rsa-2048, ec-p256, intermediate     sound: RSA 2048, EC P-256, through an intermediate
#   rsa-1024, ec-p224, sha1-leaf        a weak leaf key or leaf signature
#   client-only                         a leaf for client authentication only
#   weak-intermediate, sha1-intermediate  an intermediate with an RSA-1024 key, or signed with SHA-1
set -euo pipefail
ca_cert="$1" ca_key="$2" dir="$3"
mkdir -p "$dir"
cd "$dir"
leaf_ext='subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n'
ca_ext='basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n'

# sign NAME KEYSPEC ISSUER_CERT ISSUER_KEY DIGEST EXTENSIONS: NAME.key, NAME.crt
sign() {
  openssl req -new -newkey "$2" -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$1" 2>/dev/null
  printf "$6" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$3" -CAkey "$4" -CAcreateserial -days 2 "-$5" -out "$1.crt" \
    -extfile "$1.ext" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
server_auth="${leaf_ext}extendedKeyUsage=serverAuth\n"
sign rsa-2048 rsa:2048 "$ca_cert" "$ca_key" sha256 "$server_auth"
sign ec-p256 ec:<(openssl ecparam -name prime256v1) "$ca_cert" "$ca_key" sha256 "$server_auth"
sign rsa-1024 rsa:1024 "$ca_cert" "$ca_key" sha256 "$server_auth"
sign ec-p224 ec:<(openssl ecparam -name secp224r1) "$ca_cert" "$ca_key" sha256 "$server_auth"
sign sha1-leaf rsa:2048 "$ca_cert" "$ca_key" sha1 "$server_auth"
sign client-only rsa:2048 "$ca_cert" "$ca_key" sha256 "${leaf_ext}extendedKeyUsage=clientAuth\n"
for c in rsa-2048 ec-p256 rsa-1024 ec-p224 sha1-leaf client-only; do cat "$c.crt" > "$c.pem"; done

# chained NAME INTERMEDIATE_KEYSPEC INTERMEDIATE_DIGEST: a leaf from an intermediate of the authority
chained() {
  sign "$1-ca" "$2" "$ca_cert" "$ca_key" "$3" "$ca_ext"
  sign "$1" rsa:2048 "$1-ca.crt" "$1-ca.key" sha256 "$server_auth"
  cat "$1.crt" "$1-ca.crt" > "$1.pem"
}
chained intermediate rsa:2048 sha256
chained weak-intermediate rsa:1024 sha256
chained sha1-intermediate rsa:2048 sha1
rm -f ./*.crt ./*-ca.key ./*.srl
