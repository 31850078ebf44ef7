#!/usr/bin/env bash
# Prepares the shop's server machine (Debian) for account sets of the server kind:
#   - installs PostgreSQL from Debian when it is not there yet;
#   - creates the login role and the (empty) database the account set goes into;
#   - lets the shop's network reach that database (pg_hba.conf and listen_addresses);
#   - prints the values to type into 帐套管理 on each till.
# Safe to run again: what is already there is kept (an existing role keeps its password unless
# --password is given), and no line is added twice.
#
#   sudo bash scripts/setup-server.sh [--database NAME] [--user NAME] [--password PW] [--print] NETWORK…
#
# NETWORK is the shop's network in address/prefix form, for example 192.168.1.0/24 (several may
# be given). --print shows what would be done and changes nothing (no root needed).
set -euo pipefail

database=membercard
user=membercard
password=
print_only=false
networks=()

usage() {
  echo "用法: sudo bash $0 [--database 数据库] [--user 用户] [--password 口令] [--print] 网段…" >&2
  echo "例如: sudo bash $0 192.168.1.0/24" >&2
  exit 2
}

# An IPv4 network such as 192.168.1.0/24, never the whole internet.
valid_network() {
  local net=$1 a b c d prefix
  [[ $net =~ ^([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})/([0-9]{1,2})$ ]] || return 1
  a=${BASH_REMATCH[1]} b=${BASH_REMATCH[2]} c=${BASH_REMATCH[3]} d=${BASH_REMATCH[4]} prefix=${BASH_REMATCH[5]}
  ((a <= 255 && b <= 255 && c <= 255 && d <= 255 && prefix >= 8 && prefix <= 32))
}

# Names go into SQL and configuration lines, so only plain lower-case names are taken.
valid_name() {
  [[ $1 =~ ^[a-z_][a-z0-9_]{0,62}$ ]]
}

# The pg_hba.conf line that lets `user` reach `database` from `network` with a password.
hba_line() {
  printf 'host    %s    %s    %s    scram-sha-256' "$2" "$3" "$1"
}

# Adds the line for the network to an hba file unless it is there already. Returns 0 when it
# added it, 1 when it was there.
add_hba_line() {
  local file=$1 network=$2 db=$3 role=$4 line
  line=$(hba_line "$network" "$db" "$role")
  # Compare with runs of blanks made one, so a line an administrator re-spaced still counts.
  if tr -s ' \t' ' ' <"$file" | grep -qxF "$(tr -s ' \t' ' ' <<<"$line")"; then
    return 1
  fi
  printf '# membercard: the shop network %s\n%s\n' "$network" "$line" >>"$file"
  return 0
}

# The server listens on every address; pg_hba.conf decides who may log in. A file of its own in
# conf.d, written whole each time.
write_listen_conf() {
  printf "# membercard: the tills reach the server over the shop's network.\nlisten_addresses = '*'\n" >"$1"
}

# The newest cluster: "version name port".
find_cluster() {
  pg_lsclusters -h 2>/dev/null | sort -V | awk 'END { if (NR) print $1, $2, $3 }'
}

# This machine's addresses, the ones the tills type as 服务器地址.
own_addresses() {
  hostname -I 2>/dev/null | tr ' ' '\n' | grep -E '^[0-9]+\.' || true
}

as_postgres() {
  runuser -u postgres -- "$@"
}

main() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --database) database=${2:?}; shift 2 ;;
      --user) user=${2:?}; shift 2 ;;
      --password) password=${2:?}; shift 2 ;;
      --print) print_only=true; shift ;;
      -h|--help) usage ;;
      -*) echo "未知的选项 $1" >&2; usage ;;
      *) networks+=("$1"); shift ;;
    esac
  done
  [ ${#networks[@]} -gt 0 ] || { echo "必须给出商店的网段，例如 192.168.1.0/24" >&2; usage; }
  local net
  for net in "${networks[@]}"; do
    valid_network "$net" || { echo "网段 $net 不正确，应为 192.168.1.0/24 这样的形式（前缀 8 到 32）" >&2; exit 2; }
  done
  valid_name "$database" || { echo "数据库名称 $database 只能由小写字母、数字和下划线组成" >&2; exit 2; }
  valid_name "$user" || { echo "用户名 $user 只能由小写字母、数字和下划线组成" >&2; exit 2; }

  if $print_only; then
    echo "将要执行（--print：不做任何修改）："
    echo "  安装 PostgreSQL（若尚未安装）: apt-get install -y postgresql"
    echo "  创建登录用户 $user（若不存在）和数据库 $database（属于 $user，UTF8）"
    for net in "${networks[@]}"; do
      echo "  pg_hba.conf 加入: $(hba_line "$net" "$database" "$user")"
    done
    echo "  conf.d/membercard.conf: listen_addresses = '*'"
    echo "  重新启动 PostgreSQL"
    return 0
  fi

  [ "$(id -u)" -eq 0 ] || { echo "请用 root 运行（sudo bash $0 …），或加 --print 只看将要做什么" >&2; exit 1; }

  if [ -z "$(find_cluster)" ]; then
    echo "正在安装 PostgreSQL…"
    DEBIAN_FRONTEND=noninteractive apt-get install -y postgresql >/dev/null
  fi
  local version cluster port conf
  read -r version cluster port <<<"$(find_cluster)"
  [ -n "$version" ] || { echo "没有找到 PostgreSQL 数据库集群" >&2; exit 1; }
  conf=/etc/postgresql/$version/$cluster
  pg_ctlcluster "$version" "$cluster" start 2>/dev/null || true

  local new_password=
  if [ "$(as_postgres psql -p "$port" -tAc "select 1 from pg_roles where rolname = '$user'")" != 1 ]; then
    new_password=${password:-$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | cut -c1-16)}
    as_postgres psql -p "$port" -q -v ON_ERROR_STOP=1 -v pw="$new_password" \
      <<<"create role $user login password :'pw';"
    echo "已创建登录用户 $user"
  elif [ -n "$password" ]; then
    new_password=$password
    as_postgres psql -p "$port" -q -v ON_ERROR_STOP=1 -v pw="$new_password" \
      <<<"alter role $user password :'pw';"
    echo "已更改登录用户 $user 的口令"
  else
    echo "登录用户 $user 已经存在，口令不变"
  fi
  if [ "$(as_postgres psql -p "$port" -tAc "select 1 from pg_database where datname = '$database'")" != 1 ]; then
    as_postgres createdb -p "$port" -O "$user" -E UTF8 -T template0 "$database"
    echo "已创建数据库 $database"
  else
    echo "数据库 $database 已经存在"
  fi

  for net in "${networks[@]}"; do
    if add_hba_line "$conf/pg_hba.conf" "$net" "$database" "$user"; then
      echo "pg_hba.conf: 允许 $net 登录"
    else
      echo "pg_hba.conf: $net 已经允许"
    fi
  done
  mkdir -p "$conf/conf.d"
  write_listen_conf "$conf/conf.d/membercard.conf"
  pg_ctlcluster "$version" "$cluster" restart
  echo "PostgreSQL $version 已重新启动"

  echo
  echo "在每台收银机的 帐套管理 › 新建 中选择 服务器，录入："
  echo "  服务器地址: $(own_addresses | head -n 1)（本机的地址：$(own_addresses | tr '\n' ' ')）"
  echo "  端口:       $port"
  echo "  数据库:     $database"
  echo "  用户:       $user"
  if [ -n "$new_password" ]; then
    echo "  口令:       $new_password"
  else
    echo "  口令:       （不变，沿用第一次设置时的口令）"
  fi
}

# Sourced (by the tests) it only defines the functions.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
