#!/usr/bin/env bash
# A PostgreSQL cluster of the login tests' own, offering TLS with a key made
# for it (as every cluster of pgcluster.sh does), so that the client's TLS
# and SCRAM channel binding are tested for real and the server can be
# stopped and started without disturbing the shared test server. Built on
# scripts/pgcluster.sh.
#
#   private_cluster.sh start              prints "<folder> <port> <superuser>"
#   private_cluster.sh start-from TPL     the same from a saved template folder;
#                                         exits 3 when there is none (or it is
#                                         older than its key's life)
#   private_cluster.sh save-template DIR TPL
#                                         saves the cluster's data, stopped, as
#                                         the template TPL; the server runs
#                                         again afterwards
#   private_cluster.sh stop-server DIR    stops the server, keeps its folder
#   private_cluster.sh start-server DIR   starts it again on the same port
#   private_cluster.sh remove DIR         stops the server, removes the folder
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
# shellcheck source=scripts/pgcluster.sh
source "$root/scripts/pgcluster.sh"

pg_ctl_as_owner() {
  _pgcluster_as_owner "$PG_BINDIR/pg_ctl" "$@"
}

# Copies a stopped cluster's data as the template $2. Several tests may save
# at once: each copies into a folder of its own and the first rename wins.
# An expired template is moved aside first (a test copying it then fails
# over to a start of its own); templates of other schemas beside it go.
save_template() {
  local cluster=$1 template=$2 staging other
  mkdir -p -- "$(dirname "$template")" || return 1
  if [ -d "$template" ] && [ -z "$(find "$template" -maxdepth 0 -mtime -5)" ]; then
    mv -T -- "$template" "$template.expired.$$" && rm -rf -- "$template.expired.$$"
  fi
  staging=$(mktemp -d "$template.XXXXXX") || return 1
  cp -a -- "$cluster/data" "$staging/data" || { rm -rf -- "$staging"; return 1; }
  rm -f -- "$staging/data/postmaster.pid" "$staging/data/postmaster.opts"
  mv -T -- "$staging" "$template" 2>/dev/null || rm -rf -- "$staging"
  for other in "$(dirname "$template")"/*; do
    case "$other" in "$template" | "$template".*) ;; *) rm -rf -- "$other" ;; esac
  done
}

case "${1:-}" in
start)
  pgcluster_start >&2
  echo "$PGCLUSTER_DIR $PGCLUSTER_PORT $PGCLUSTER_USER"
  ;;
start-from)
  # A cluster copied from one whose practice database is already installed:
  # initdb, the key and the schema's install are the most of a start. The
  # key is made for seven days; a template of five days or more is made anew.
  [ -d "$2/data" ] && [ -n "$(find "$2" -maxdepth 0 -mtime -5)" ] || exit 3
  PGCLUSTER_TEMPLATE_DATA="$2/data" pgcluster_start >&2
  echo "$PGCLUSTER_DIR $PGCLUSTER_PORT $PGCLUSTER_USER"
  ;;
save-template)
  # The server runs again afterwards whatever became of the copy.
  pg_ctl_as_owner -D "$2/data" -m fast -w -t 60 stop >/dev/null
  save_template "$2" "$3" || echo "private_cluster.sh: no template saved" >&2
  pg_ctl_as_owner -D "$2/data" -l "$2/server.log" -w -t 60 start >/dev/null
  ;;
stop-server)
  pg_ctl_as_owner -D "$2/data" -m fast -w -t 60 stop >/dev/null
  ;;
start-server)
  pg_ctl_as_owner -D "$2/data" -l "$2/server.log" -w -t 60 start >/dev/null
  ;;
remove)
  PGCLUSTER_DIR=$2
  pgcluster_stop
  ;;
*)
  echo "usage: $0 start | stop-server DIR | start-server DIR | remove DIR" >&2
  exit 2
  ;;
esac
