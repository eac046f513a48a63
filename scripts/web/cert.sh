#!/usr/bin/env bash
# The certificates of scripts/web.sh --lan --https: a certificate authority of this machine's own,
# made once (its key never leaves the folder, owner-only), and a server certificate it signs for the
# machine's current addresses, made again when they change. Prints the folder.
#   scripts/web/cert.sh [FOLDER]     (default: the web cache folder's https/)
set -euo pipefail
cache=${CR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cardrunner-web}
dir=${1:-$cache/https}
umask 077
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"

if [ ! -s ca.key ] || [ ! -s ca.crt ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 825 -subj "/CN=cardrunner on $(uname -n) (local)" \
    -keyout ca.key -out ca.crt -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  rm -f server.crt
fi

# Every IPv4 address of the machine, loopback included, and its names.
names="DNS:localhost,DNS:$(uname -n)"
for a in 127.0.0.1 $(hostname -I 2>/dev/null || true); do
  case "$a" in *:*) ;; *) names="$names,IP:$a" ;; esac
done
if [ ! -s server.crt ] || [ "$(cat server.names 2>/dev/null)" != "$names" ] ||
  ! openssl x509 -in server.crt -noout -checkend 86400 >/dev/null 2>&1; then
  openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=cardrunner" -keyout server.key -out server.csr 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
    "$names" >server.ext
  # (a phone refuses a server certificate valid for more than 825 days)
  openssl x509 -req -sha256 -days 825 -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial \
    -extfile server.ext -out server.crt 2>/dev/null
  echo "$names" >server.names
  rm -f server.csr
fi
echo "$dir"
