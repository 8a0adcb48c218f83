# Loaded only by the stand-in Homebrew Python: it reports the stand-in macOS version, as
# Homebrew's interpreter does on a Mac.
import os
import platform
import plistlib

_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
_plist = os.path.join(_root, "System", "Library", "CoreServices", "SystemVersion.plist")


def _stand_in_mac_ver(release="", versioninfo=("", "", ""), machine=""):
    try:
        with open(_plist, "rb") as file:
            release = plistlib.load(file).get("ProductVersion", release)
    except (OSError, ValueError, plistlib.InvalidFileException):
        pass
    return release, versioninfo, machine or platform.machine()


platform.mac_ver = _stand_in_mac_ver
