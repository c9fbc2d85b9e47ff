#!/usr/bin/python3
"""Fails when a file includes a header of a library its own library does not link, or when a
library outside app/ links one of app/ (the programs and their wiring sit on top).

layers.txt has one line per library or program: name|type|folder|sources|links (lists comma
separated). A header belongs to the target that lists it (or a source of the same stem); other
headers belong to the target whose folder holds them. Includes of the file's own folder are
always allowed: a folder is one unit even where it builds two libraries.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_targets(path):
    targets = {}
    with open(path, encoding='utf-8') as lines:
        for line in lines:
            name, kind, folder, sources, links = line.rstrip('\n').split('|')
            targets[name] = {
                'kind': kind,
                'folder': folder,
                'sources': [s for s in sources.split(',') if s],
                'links': [l for l in links.split(',') if l],
            }
    return targets


def closure(targets, name):
    seen, todo = set(), [name]
    while todo:
        current = todo.pop()
        if current in seen or current not in targets:
            continue
        seen.add(current)
        todo.extend(targets[current]['links'])
    return seen


def header_owners(targets):
    owners = {}
    for name, target in targets.items():
        for source in target['sources']:
            stem, _ = os.path.splitext(source)
            owners.setdefault(stem + '.h', name)
    for name, target in targets.items():
        folder = target['folder']
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if entry.endswith('.h'):
                owners.setdefault(path, name)
    by_basename = {}
    for path, name in owners.items():
        by_basename.setdefault(os.path.basename(path), set()).add((path, name))
    return owners, by_basename


def files_of(targets, name, owners):
    target = targets[name]
    files = set(s for s in target['sources'] if os.path.exists(s))
    files.update(path for path, owner in owners.items() if owner == name and os.path.exists(path))
    return sorted(files)


def main(source_dir, layers_path):
    targets = read_targets(layers_path)
    owners, by_basename = header_owners(targets)
    problems = []
    app_folder = os.path.join(source_dir, 'app')

    def inside_app(target):
        return target['folder'] == app_folder or target['folder'].startswith(app_folder + os.sep)

    for name, target in targets.items():
        if not inside_app(target) and target['kind'] != 'EXECUTABLE':
            for link in target['links']:
                if link in targets and inside_app(targets[link]):
                    problems.append(f'{name} links {link}: nothing below app/ may use the programs')
        allowed = closure(targets, name)
        for path in files_of(targets, name, owners):
            with open(path, encoding='utf-8') as text:
                includes = INCLUDE.findall(text.read())
            for include in includes:
                candidates = by_basename.get(os.path.basename(include), set())
                if not candidates:
                    continue  # a system, Qt or generated header outside the graph
                here = os.path.dirname(path)
                if any(os.path.dirname(p) == here for p, _ in candidates):
                    continue
                if len(candidates) > 1:
                    problems.append(f'{os.path.relpath(path, source_dir)}: "{include}" is ambiguous')
                    continue
                header, owner = next(iter(candidates))
                if owner not in allowed:
                    problems.append(f'{os.path.relpath(path, source_dir)} ({name}) includes '
                                    f'{os.path.relpath(header, source_dir)} of {owner}, '
                                    f'which {name} does not link')
    for problem in problems:
        print(f'layer check: {problem}', file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
