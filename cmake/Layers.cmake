# The layers of the game, lowest first: the one place the order is written down (the build, the include check
# and its self-test read it from here; README.md's architecture section explains it).
#
# Code calls downward only. A source may include headers of its own layer and of the layers listed before it,
# and each layer's library links only the layer below it (and so, in turn, everything below that). A lower
# layer reaches a higher neighbour through that neighbour's face in faces/ (faces/Face.h), or by a message by
# method name. A folder's detail/ headers are private to that folder and its tests.
#
# Only folders that exist are listed; a new folder takes its place here when it lands, and until it does the
# include check rejects its sources. Places of the folders still to come: portal after the services.
set(KORVANE_LAYERS
    engine
    core
    faces
    data
    race
    vehicles
    ui/framework
    ui/race
    ui/menus/root
    ui/menus/shops
    ui/menus/garage
    services/analytics
    services/platform
    services/social
    services/googleplus
    services/gifts
    services/store
    services/ads
    content
    app)

# Folders of the repository that hold no layer; the include check skips them (tests/ and bench/ are checked:
# tests/<layer>/ and tests/support/<layer>/ belong to that layer, bench/ stands above app).
# social-server/ is a program of its own beside the game, built from none of the layers.
set(KORVANE_NON_LAYER_FOLDERS .ci .git build cmake scripts social-server)
