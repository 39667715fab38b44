# bash completion for vorrin-level: its commands, each command's options, and the files each
# one reads or writes. Installed as /usr/share/bash-completion/completions/vorrin-level.
# Stands alone: it needs none of bash-completion's own helper functions.

# Offers the files with these endings and the folders that begin with $1, and '-' (standard
# input or output) when that is what has been typed.
_vorrin_level_files()
{
    local current=$1 ending
    shift
    for ending in "$@"; do
        COMPREPLY+=($(compgen -f -X "!*.$ending" -- "$current"))
    done
    COMPREPLY+=($(compgen -d -- "$current"))
    [ "$current" = - ] && COMPREPLY+=(-)
    compopt -o filenames 2>/dev/null
}

_vorrin_level()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD-1]}
    local command=${COMP_WORDS[1]}
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'render check export import --help -h --version' -- "$current"))
        return
    fi

    case $previous in
    -o | --output)
        case $command in
        render) _vorrin_level_files "$current" png ;;
        export) _vorrin_level_files "$current" tmx tmj ;;
        import) _vorrin_level_files "$current" txt ;;
        esac
        return
        ;;
    --scale)
        COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16' -- "$current"))
        return
        ;;
    --format)
        COMPREPLY=($(compgen -W 'tmx tmj' -- "$current"))
        return
        ;;
    esac

    if [[ $current == -* ]]; then
        local options='--help -h'
        case $command in
        render) options+=' -o --output --scale' ;;
        export) options+=' -o --output --force' ;;
        import) options+=' -o --output --format' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$current"))
        [ "$current" = - ] && COMPREPLY+=(-)
        return
    fi

    case $command in
    render | check | export) _vorrin_level_files "$current" txt ;;
    import) _vorrin_level_files "$current" tmx tmj ;;
    esac
} &&
    complete -F _vorrin_level vorrin-level
