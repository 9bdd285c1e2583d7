#!/usr/bin/env bash
# A PostgreSQL cluster of the login tests' own, offering TLS with a key made
# for it (as every cluster of pgcluster.sh does), so that the client's TLS
# and SCRAM channel binding are tested for real and the server can be
# stopped and started without disturbing the shared test server. Built on
# scripts/pgcluster.sh.
#
#   private_cluster.sh start              prints "<folder> <port> <superuser>"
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

case "${1:-}" in
start)
  pgcluster_start >&2
  echo "$PGCLUSTER_DIR $PGCLUSTER_PORT $PGCLUSTER_USER"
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
