#!/bin/sh
# Makes an Ed25519 key pair for signing operation logs and prints the key's fingerprint as
# "/checklog" reports it. The private key is written with mode 0600 (readable by its owner
# only); point the machine setting "LogSigningKey" at it. The public key goes beside it
# (".pub") for whoever checks logs.
#
#   scripts/make-log-key.sh /etc/knrshred/log-signing.pem
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 PRIVATE-KEY-FILE" >&2
    exit 2
fi
key=$1
if [ -e "$key" ]; then
    echo "$key exists; not overwritten" >&2
    exit 1
fi
umask 077
openssl genpkey -algorithm ed25519 -out "$key"
openssl pkey -in "$key" -pubout -out "$key.pub"
chmod 0644 "$key.pub"
fingerprint=$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 |
              openssl dgst -sha256 -binary | openssl base64 -A | tr -d '=')
echo "private key: $key (keep it secret)"
echo "public key:  $key.pub"
echo "fingerprint: SHA256:$fingerprint"
