# ensure_packages NAME...: installs whichever of these Debian packages are missing, with
# apt-get (through sudo when not root). Sourced by the scripts that need packages. While
# another program holds apt's locks (an install, an update, the system's own upgrades), it
# waits for them, up to package_lock_wait seconds, and says so.

package_lock_wait=600

ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    update_package_lists "${sudo_cmd[@]}"
    # apt waits for dpkg's lock itself, naming the program that holds it.
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q \
        -o DPkg::Lock::Timeout="$package_lock_wait" install -y --no-install-recommends \
        "${missing[@]}" >&2
}

# update_package_lists [sudo]: apt-get update, through sudo when given. apt 2.6 waits for
# dpkg's lock but not for the package lists' lock: while another program holds that one, the
# update is tried again every few seconds. Its complaint is read in apt's own English (LC_ALL=C).
update_package_lists() {
    local waited=0 said
    while ! said=$("$@" env LC_ALL=C apt-get -q update 3>&2 2>&1 >&3); do
        if [[ $said != *"Could not get lock"* ]] || ((waited >= package_lock_wait)); then
            printf '%s\n' "$said" >&2
            return 1
        fi
        ((waited)) || echo "Waiting for the package lists, which another program holds:" \
            "${said%%$'\n'*}" >&2
        sleep 2
        waited=$((waited + 2))
    done
    [ -z "$said" ] || printf '%s\n' "$said" >&2
}
