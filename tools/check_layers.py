#!/usr/bin/env python3
"""Keeps the layers apart: fails when the engine includes the game or names what belongs to it
(a game type, a progress key, a game asset), when core includes another module, when the game
includes its tools, when the game or a tool includes a backend header, or when GL, OpenAL, GLFW
or emscripten headers appear outside their backends.

Usage: tools/check_layers.py [ROOT]   (ROOT: the repository, default the folder above this one)
Prints one line per broken rule, "file:line: what"; exits 1 when there is any, else 0.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# System headers that only a backend may include.
BACKEND_HEADER = re.compile(r'^(GL|GLES\d*|GLFW|AL|emscripten)(/|\.h$)|^emscripten\.h$')
# Files allowed to talk to GL, GLFW, OpenAL or emscripten directly.
BACKENDS = (
    "platform/render/gl/",
    "platform/app/native_window.",
    "platform/app/openal_audio_device.",
    "platform/app/web_app.",
)
SOURCE_FOLDERS = ("platform", "game", "tools", "programs")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}

# What only the game knows. The engine's code may not name any of these: a game type as an
# identifier, a progress key or a game asset as a string. Keep the lists with the game: a new
# component type, key or asset the engine must not know goes here.
GAME_TYPES = {
    "AdsManager", "CameraFollow", "ChestController", "EnemyAim", "EnemyAnimationEvents",
    "EnemyController", "EnemyCreator", "GameController", "GroundMovement", "Gun", "GunBlock",
    "HexControl", "LevelManager", "Projectile", "RoadCreator", "RollingBarrel",
    "RollingGrander", "SettingsPanel", "Shooter", "ShopManager", "StickmanController",
    "StickmanGroup", "StickmanShooter", "TargetWobble",
}
PROGRESS_KEYS = {
    "level", "coin", "vibration", "damage", "fireRate", "soundState", "usingGun", "autoFire",
    "killerMission", "killerMissionLevel", "shooterMission", "shooterMissionLevel",
    "winnerMission", "winnerMissionLevel", "gunBuy_0",
}
GAME_ASSETS = {
    # scenes, and the layers of config/layers.json the game adds
    "MainScene", "Shop", "Player", "Stickman", "Enemy", "Obstacle", "Bullet", "KillZone",
    # materials
    "squad_blue", "captive_grey", "enemy_red", "enemy_dead", "gun_dark", "bullet_yellow",
    "stickman_bullet", "road", "road_edge", "ground", "hex_block", "barrel", "grinder_metal",
    "chest_wood", "gold", "finish_checker", "helicopter", "glass",
    # interface sprites
    "coin", "gun", "lock", "case_owned", "case_equipped",
    # sounds
    "shotPistol", "shotRevolver", "shotSmg", "shotShotgun", "shotRifle", "shotSniper",
    "shotMinigun", "shotLaser", "shotRocket", "upgradeClick", "cashRegister", "blockOpen",
    "headShot", "enemyDown",
}
GAME_STRINGS = PROGRESS_KEYS | GAME_ASSETS
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
SQUAD_NUMBER = re.compile(r"^squad_\d+$")


def code_of(text):
    """The text with comments blanked (lines kept), so names in comments do not count."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def game_names(line):
    """What a line of engine code names of the game."""
    for m in STRING.finditer(line):
        if m.group(1) in GAME_STRINGS or SQUAD_NUMBER.match(m.group(1)):
            yield f'"{m.group(1)}"'
    for word in IDENTIFIER.findall(STRING.sub('""', line)):
        if word in GAME_TYPES:
            yield word


def problems(root: pathlib.Path):
    for folder in SOURCE_FOLDERS:
        if not (root / folder).is_dir():
            continue
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            text = path.read_text(errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted, header = m.group(1) == '"', m.group(2)
                where = f"{rel}:{number}"
                if rel.startswith("platform/") and quoted and header.startswith(("game/", "tools/", "programs/")):
                    yield f"{where}: the engine includes {header}; platform/ never depends on the game or its tools"
                if rel.startswith("platform/core/") and quoted and header.startswith("platform/") \
                        and not header.startswith("platform/core/"):
                    yield f"{where}: core includes {header}; core depends on no other module"
                if rel.startswith("game/") and quoted and header.startswith(("tools/", "programs/")):
                    yield f"{where}: the game includes {header}; only programs/ puts the game and its tools together"
                if rel.startswith("tools/") and quoted and header.startswith("programs/"):
                    yield f"{where}: a tool includes {header}; programs/ sits above the tools"
                if rel.startswith(("game/", "tools/", "programs/")) and quoted and header.startswith(BACKENDS):
                    yield f"{where}: includes the backend header {header}; the game reaches the engine through platform/"
                if BACKEND_HEADER.search(header) and not rel.startswith(BACKENDS):
                    yield f"{where}: {header} outside the GL, window, sound and browser backends"
            if rel.startswith("platform/"):
                for number, line in enumerate(code_of(text).splitlines(), 1):
                    if INCLUDE.match(line):
                        continue
                    for name in sorted(set(game_names(line))):
                        yield f"{rel}:{number}: the engine names the game's {name}; it belongs in game/ or its content"


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = list(problems(root))
    for p in found:
        print(p)
    if found:
        print(f"check_layers: {len(found)} broken layer rule{'s' if len(found) != 1 else ''}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
