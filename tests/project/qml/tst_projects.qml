import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The projects tab, "Add to project" and a project's folder screen on the real frame and a
// temporary database.
TestCase {
    id: testCase
    name: "Projects"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: appComponent
        MyApp {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy {
        id: messages
        target: UserMessages
        signalName: "messageRequested"
    }

    property var app: null

    function init() {
        TestData.clearStore()
        TestData.clearProjectPins()
        TestData.setPreference("detail_card_mode", false)
        messages.clear()
    }
    function start(expectedCards) {
        app = createTemporaryObject(appComponent, testCase)
        tryVerify(() => home().cards.count === expectedCards)
    }
    function cleanup() {
        Router.backToHome()
        app = null
    }
    function cleanupTestCase() { TestData.clearStore() }

    function stack() { return findChild(app, "navigationStack") }
    function home() { return findChild(app, "homeController") }
    function current() { return stack().currentItem }
    function settled() { return !stack().busy }
    function projects() { return findChild(app, "projectsController") }
    function lastMessage() {
        return messages.count > 0 ? messages.signalArguments[messages.count - 1][0] : ""
    }
    function projectNames() {
        return projects().projects.map(p => p.name)
    }
    function tryNames(expected) {
        tryVerify(() => projectNames().join(",") === expected, 5000, "projects " + projectNames() + " want " + expected)
    }
    function tryMembers(name, expected) {
        tryVerify(() => TestData.projectCardTitles(TestData.projectId(name)).join(",") === expected,
                  5000, name + ": " + expected)
    }
    function projectsTab() {
        mouseClick(findChild(app, "tab_projects"))
        const screen = findChild(app, "projectsScreen")
        tryVerify(() => screen.visible)
        return screen
    }
    function projectRow(screen, name) {
        const list = findChild(screen, "projectList")
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.modelData.name === name)
                return row
        }
        return null
    }
    // Types into a field as an input method would commit it.
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        if (text.length === 0)
            field.remove(0, field.length)
        else
            TestData.sendCommit(field, text)
    }
    function nameDialog(objectName) {
        const dialog = findChild(app, objectName)
        tryVerify(() => dialog.opened)
        return dialog
    }
    function createInTab(screen, typed) {
        mouseClick(findChild(screen, "newProjectButton"))
        const dialog = nameDialog("newProjectDialog")
        typeInto(dialog.field, typed)
        mouseClick(findChild(dialog.footer, "nameOk"))
        tryVerify(() => !dialog.visible)
    }
    function confirmSimpleDialog() {
        const ok = findChild(app, "okButton")
        tryVerify(() => ok && ok.visible)
        waitForRendering(ok)
        mouseClick(ok)
        tryVerify(() => !ok.visible)
    }

    function test_createRenamePinAndDelete() {
        const card = TestData.addCard("Kept", "body")
        start(1)
        const screen = projectsTab()
        compare(findChild(screen, "projectsBar").title, "Projects(0)")
        verify(findChild(screen, "noProjects").visible)

        // Blanks around the name are dropped; the same name again is refused as typed.
        createInTab(screen, "  Plan  ")
        tryCompare(findChild(screen, "projectsBar"), "title", "Projects(1)")
        compare(projectNames(), ["Plan"])
        createInTab(screen, " Plan")
        compare(lastMessage(), "Project  Plan already created")
        compare(projectNames(), ["Plan"])
        // Empty and blank names are refused with the message.
        for (const blank of ["", "   "]) {
            messages.clear()
            createInTab(screen, blank)
            compare(lastMessage(), "Project name cant be empty")
        }
        compare(projectNames(), ["Plan"])

        createInTab(screen, "Alpha")
        createInTab(screen, "Beta")
        compare(projectNames(), ["Beta", "Alpha", "Plan"])   // most recently updated first

        // Renaming: the field starts with the name; a name another project has is refused.
        mouseClick(findChild(projectRow(screen, "Alpha"), "renameProjectButton"))
        let dialog = nameDialog("renameProjectDialog")
        compare(dialog.field.text, "Alpha")
        typeInto(dialog.field, "Beta")
        mouseClick(findChild(dialog.footer, "nameOk"))
        tryVerify(() => !dialog.visible)
        compare(lastMessage(), "Project Beta already created")
        compare(projectNames(), ["Beta", "Alpha", "Plan"])
        mouseClick(findChild(projectRow(screen, "Alpha"), "renameProjectButton"))
        dialog = nameDialog("renameProjectDialog")
        typeInto(dialog.field, "  Gamma ")
        mouseClick(findChild(dialog.footer, "nameOk"))
        tryVerify(() => !dialog.visible)
        // A rename keeps the project's place.
        tryNames("Beta,Gamma,Plan")
        mouseClick(findChild(projectRow(screen, "Gamma"), "renameProjectButton"))
        dialog = nameDialog("renameProjectDialog")
        typeInto(dialog.field, " ")
        mouseClick(findChild(dialog.footer, "nameOk"))
        tryVerify(() => !dialog.visible)   // closes all the same
        compare(lastMessage(), "Project name cant be empty")
        compare(projectNames(), ["Beta", "Gamma", "Plan"])

        // Pinning the third puts it first; pinning another puts that one before it.
        mouseClick(findChild(projectRow(screen, "Plan"), "pinProjectButton"))
        tryNames("Plan,Beta,Gamma")
        mouseClick(findChild(projectRow(screen, "Gamma"), "pinProjectButton"))
        tryNames("Gamma,Plan,Beta")
        verify(projects().projects[0].pinned)
        mouseClick(findChild(projectRow(screen, "Gamma"), "pinProjectButton"))   // unpins
        tryNames("Plan,Beta,Gamma")

        // Deleting a pinned project after confirming: no gap, the cards stay.
        const planId = TestData.projectId("Plan")
        TestData.addProject("Holder", [card])
        tryVerify(() => projectNames().indexOf("Holder") >= 0)
        mouseClick(findChild(projectRow(screen, "Plan"), "deleteProjectButton"))
        confirmSimpleDialog()
        tryNames("Holder,Beta,Gamma")
        compare(TestData.projectId("Plan"), "")
        verify(TestData.projectPins().indexOf(planId) >= 0)   // the pin stays, unseen
        mouseClick(findChild(projectRow(screen, "Holder"), "deleteProjectButton"))
        confirmSimpleDialog()
        tryNames("Beta,Gamma")
        compare(TestData.cardCount(), 1)
    }

    function test_nameFieldShowsTheBodyFormatting() {
        start(0)
        const screen = projectsTab()
        mouseClick(findChild(screen, "newProjectButton"))
        const dialog = nameDialog("newProjectDialog")
        const field = dialog.field
        typeInto(field, "**big** plan")
        // The text stays as typed; the marks take no room while the cursor is away from them.
        compare(field.text, "**big** plan")
        const width = () => field.positionToRectangle(7).x - field.positionToRectangle(0).x
        field.cursorPosition = field.length
        let away = 0
        tryVerify(() => (away = width()) > 0)
        field.cursorPosition = 5   // touching the closing marks
        tryVerify(() => width() > away + 4, 5000, "marks shown near the cursor")
        field.cursorPosition = field.length
        tryVerify(() => width() === away, 5000, "hidden again")
        mouseClick(findChild(dialog.footer, "nameCancel"))
        tryVerify(() => !dialog.visible)
        // Lists draw the names the same way, marks left out and the rest escaped.
        compare(ProjectViewModel.styledName("My **big** *i* [[R]] a<b", "#ff0000"),
                "My <b>big</b> <i>i</i> <font color=\"#ff0000\">[[R]]</font> a&lt;b")
    }

    function test_addCardsToProjects() {
        TestData.addCard("Root", "root body")
        TestData.addChildren("Root", "kid ", 3)
        start(4)
        const rootId = TestData.cardByTitle("Root").id
        const holder = TestData.addProject("Holder", [rootId])
        const empty = TestData.addProject("Empty")
        tryVerify(() => projects().count === 2)

        // From the card view: the project that holds the card is greyed out.
        verify(Navigation.toCardViewScreen(rootId))
        tryVerify(() => current().objectName === "cardViewScreen" && settled())
        const menuButton = findChild(current(), "cardMenuButton")
        mouseClick(menuButton)
        const entry = findChild(current(), "addToProjectEntry")
        tryVerify(() => entry.visible)
        waitForRendering(entry)
        mouseClick(entry)
        const dialog = findChild(app, "addToProjectDialog")
        tryVerify(() => dialog.opened)
        const byName = {}
        for (const e of dialog.entries)
            byName[e.name] = e.enabled
        compare(byName, { Holder: false, Empty: true })
        const list = findChild(dialog.contentItem, "choiceList")
        waitForRendering(list)
        const greyed = list.itemAtIndex(dialog.entries.findIndex(e => e.name === "Holder"))
        mouseClick(greyed)
        verify(dialog.opened)   // a greyed-out entry does not react
        mouseClick(list.itemAtIndex(dialog.entries.findIndex(e => e.name === "Empty")))
        tryVerify(() => !dialog.visible)
        compare(lastMessage(), "Add successfully")
        tryMembers("Empty", "Root")
        Router.back()
        tryVerify(() => Router.depth === 0 && settled())

        // From the children view: every listed card, nothing greyed out, no card twice.
        verify(Navigation.toCardChildrenScreen(rootId))
        tryVerify(() => current().objectName === "cardChildrenScreen" && settled())
        mouseClick(findChild(current(), "addToProjectButton"))
        tryVerify(() => dialog.opened)
        verify(dialog.entries.every(e => e.enabled))
        waitForRendering(list)
        mouseClick(list.itemAtIndex(dialog.entries.findIndex(e => e.name === "Empty")))
        tryVerify(() => !dialog.visible)
        tryMembers("Empty", "Root,kid 0,kid 1,kid 2")
        compare(TestData.projectCardTitles(holder), ["Root"])

        // A project made inside the dialog can be chosen at once.
        mouseClick(findChild(current(), "addToProjectButton"))
        tryVerify(() => dialog.opened)
        typeInto(findChild(dialog.contentItem, "newProjectInDialog"), "Fresh")
        mouseClick(findChild(dialog.contentItem, "createProjectInDialog"))
        tryVerify(() => dialog.entries.some(e => e.name === "Fresh"))
        waitForRendering(list)
        mouseClick(list.itemAtIndex(dialog.entries.findIndex(e => e.name === "Fresh")))
        tryVerify(() => !dialog.visible)
        tryMembers("Fresh", "Root,kid 0,kid 1,kid 2")
        tryVerify(() => projects().projects.find(p => p.name === "Fresh").count === 4)
    }

    // From the cards of a tag: every card that carries the tag.
    function test_addCardsOfATag() {
        TestData.addTaggedCard("T one", ["topic"])
        TestData.addTaggedCard("T two", ["topic"])
        TestData.addTaggedCard("Other", ["else"])
        start(3)
        TestData.addProject("Tagged")
        tryVerify(() => projects().count === 1)
        verify(Navigation.toCardsOfTagScreen("topic"))
        tryVerify(() => current().objectName === "cardsOfTagScreen" && settled())
        mouseClick(findChild(current(), "addToProjectButton"))
        const dialog = findChild(app, "addToProjectDialog")
        tryVerify(() => dialog.opened)
        const list = findChild(dialog.contentItem, "choiceList")
        waitForRendering(list)
        mouseClick(list.itemAtIndex(0))
        tryVerify(() => !dialog.visible)
        tryMembers("Tagged", "T one,T two")
    }

    // --- The folder screen

    function openFolders(projectId) {
        verify(projects().openProject(projectId))
        tryVerify(() => current().objectName === "cardsOfProjectScreen" && settled())
        const list = findChild(current(), "folderList")
        waitForRendering(list)
        return current()
    }
    // The rows as text: "Name(n)" for a heading ("-" before it when closed), a card's title,
    // "hint" for an empty folder's hint.
    function rowsText(screen) {
        const rows = screen.controller.rows
        const out = []
        for (let i = 0; i < rows.count; ++i) {
            const at = rows.index(i, 0)
            const kind = rows.data(at, Qt.UserRole + 1)
            const name = rows.data(at, Qt.UserRole + 5)
            if (kind === "folder")
                out.push((rows.data(at, Qt.UserRole + 8) ? "" : "-") + name + "("
                         + rows.data(at, Qt.UserRole + 7) + ")")
            else if (kind === "card")
                out.push(name)
            else
                out.push("hint")
        }
        return out.join(" ")
    }
    function rowItem(screen, prefix, index) {
        const list = findChild(screen, "folderList")
        list.positionViewAtIndex(index, ListView.Contain)
        let item = null
        tryVerify(() => (item = list.itemAtIndex(index)) !== null, 5000, "row " + index + " of " + rowsText(screen))
        waitForRendering(list)
        return item
    }
    function rowIndex(screen, name) {
        const rows = screen.controller.rows
        for (let i = 0; i < rows.count; ++i) {
            if (rows.data(rows.index(i, 0), Qt.UserRole + 5) === name)
                return i
        }
        return -1
    }
    // Drags the handle of row `from` and lets go over the upper or lower part of row `to`,
    // checking the drop line shows on the way.
    function dragRow(screen, from, to, upper) {
        const list = findChild(screen, "folderList")
        const source = rowItem(screen, "", from)
        const handle = findChild(source, source.kind === "folder" ? "folderDragHandle" : "cardDragHandle")
        verify(handle && handle.visible, "handle of row " + from)
        mousePress(handle, handle.width / 2, handle.height / 2)
        const target = list.itemAtIndex(to)
        verify(target, "row " + to)
        const y = upper ? target.height * 0.25 : target.height * 0.75 - (target.lastOfFolder ? 6 : 0)
        const point = target.mapToItem(handle, target.width / 2, y)
        for (let step = 1; step <= 4; ++step)
            mouseMove(handle, handle.width / 2 + (point.x - handle.width / 2) * step / 4,
                      handle.height / 2 + (point.y - handle.height / 2) * step / 4)
        verify(screen.dragging)
        const indicator = findChild(screen, "dropIndicator")
        verify(indicator.visible, "the drop line shows")
        mouseRelease(handle, point.x, point.y)
        verify(!screen.dragging)
    }

    function test_folderScreenFlow() {
        const a = TestData.addCard("Card A", "first line\nsecond line")
        const b = TestData.addCard("Card B", "b")
        const c = TestData.addCard("Card C", "c")
        start(3)
        const project = TestData.addProject("Book", [a, b, c])
        tryVerify(() => projects().count === 1)
        let screen = openFolders(project)
        // A project opened for the first time files its cards in "New added", collection order.
        compare(rowsText(screen), "New added(3) Card C Card B Card A")
        compare(findChild(screen, "cardsOfProjectBar").title, "Book(3)")

        // Add a folder: an empty name stays in the dialog with the message.
        mouseClick(findChild(screen, "addFolderButton"))
        const add = findChild(app, "addFolderDialog")
        tryVerify(() => add.opened)
        mouseClick(findChild(add.footer, "folderOk"))
        verify(add.opened)
        verify(findChild(add.contentItem, "folderNameError").visible)
        typeInto(findChild(add.contentItem, "folderNameField"), " Part one ")
        typeInto(findChild(add.contentItem, "folderDescriptionField"), "the start")
        mouseClick(findChild(add.footer, "folderOk"))
        tryVerify(() => !add.visible)
        compare(rowsText(screen), "Part one(0) hint New added(3) Card C Card B Card A")

        // Drag Card B onto the new folder's hint: it goes in.
        dragRow(screen, rowIndex(screen, "Card B"), 1, true)
        compare(rowsText(screen).replace(/Card /g, ""), "Part one(1) B New added(2) C A")
        // Drag the "New added" folder above "Part one".
        dragRow(screen, 2, 0, true)
        compare(rowsText(screen).replace(/Card /g, ""), "New added(2) C A Part one(1) B")
        // Drag Card A below Card B.
        dragRow(screen, 2, 4, false)
        compare(rowsText(screen).replace(/Card /g, ""), "New added(1) C Part one(2) B A")
        // Let go beside the list: nothing moves.
        const list = findChild(screen, "folderList")
        let handle = findChild(rowItem(screen, "", 1), "cardDragHandle")
        mousePress(handle, handle.width / 2, handle.height / 2)
        mouseMove(handle, handle.width / 2, 80)
        verify(findChild(screen, "dropIndicator").visible)
        mouseMove(handle, list.width + 40, 80)
        verify(!findChild(screen, "dropIndicator").visible)
        mouseRelease(handle, list.width + 40, 80)
        compare(rowsText(screen).replace(/Card /g, ""), "New added(1) C Part one(2) B A")
        // A long press anywhere on a card starts a drag too (touch has no handle).
        const card = rowItem(screen, "", 1)
        mousePress(card, card.width / 2, 10)
        tryVerify(() => screen.dragging, 2000, "long press starts a drag")
        const below = rowItem(screen, "", 4).mapToItem(card, card.width / 2, 30)
        mouseMove(card, card.width / 2, below.y / 2)
        mouseMove(card, card.width / 2, below.y)
        verify(findChild(screen, "dropIndicator").visible)
        mouseRelease(card, card.width / 2, below.y)
        compare(rowsText(screen).replace(/Card /g, ""), "New added(0) hint Part one(3) B A C")
        // And back, by handle onto the empty folder's hint.
        dragRow(screen, 5, 1, true)
        compare(rowsText(screen).replace(/Card /g, ""), "New added(1) C Part one(2) B A")
        // Collapse "Part one".
        mouseClick(findChild(rowItem(screen, "", 2), "expandButton"))
        compare(rowsText(screen).replace(/Card /g, ""), "New added(1) C -Part one(2)")
        verify(screen.controller.modified)

        // Restart: the same tree comes back from the store.
        Router.backToHome()
        tryVerify(() => Router.depth === 0 && settled())
        app.destroy()
        app = null
        wait(0)
        start(3)
        screen = openFolders(project)
        compare(rowsText(screen).replace(/Card /g, ""), "New added(1) C -Part one(2)")
        verify(!screen.controller.modified)
        const saved = JSON.parse(TestData.projectTreeText(project))
        compare(saved[1].properties.description, "the start")
        compare(saved[1].properties.expanded, false)
        compare(saved[1].children.map(n => n.id), [b, a])

        // A card deleted elsewhere leaves its folder; the folder count follows.
        TestData.deleteCard(a)
        tryCompare(findChild(screen, "cardsOfProjectBar"), "title", "Book(2)")
        compare(rowsText(screen).replace(/Card /g, ""), "New added(1) C -Part one(1)")

        // A folder with cards is not removed; an emptied one is, after confirming.
        mouseClick(findChild(rowItem(screen, "", 2), "removeFolderButton"))
        compare(lastMessage(), "The folder is not empty")
        // Move Card C to "Part one" through the dialog: at its top.
        mouseClick(findChild(rowItem(screen, "", 1), "moveCardButton"))
        const move = findChild(app, "addToFolderDialog")
        tryVerify(() => move.opened)
        compare(move.entries.map(e => e.name + ":" + e.enabled), ["New added:false", "Part one:true"])
        const choices = findChild(move.contentItem, "choiceList")
        waitForRendering(choices)
        mouseClick(choices.itemAtIndex(1))
        tryVerify(() => !move.visible)
        compare(lastMessage(), "Move successfully")
        compare(rowsText(screen).replace(/Card /g, ""), "New added(0) hint -Part one(2)")
        mouseClick(findChild(rowItem(screen, "", 0), "removeFolderButton"))
        confirmSimpleDialog()
        compare(rowsText(screen).replace(/Card /g, ""), "-Part one(2)")

        // Edit the folder: name and description; an empty name stays in the dialog.
        mouseClick(findChild(rowItem(screen, "", 0), "editFolderButton"))
        const edit = findChild(app, "editFolderDialog")
        tryVerify(() => edit.opened)
        compare(findChild(edit.contentItem, "folderNameField").text, "Part one")
        compare(findChild(edit.contentItem, "folderDescriptionField").text, "the start")
        typeInto(findChild(edit.contentItem, "folderNameField"), "Chapter")
        typeInto(findChild(edit.contentItem, "folderDescriptionField"), "")
        mouseClick(findChild(edit.footer, "folderOk"))
        tryVerify(() => !edit.visible)
        compare(rowsText(screen).replace(/Card /g, ""), "-Chapter(2)")

        // Taking a card out of the project: gone from the tree and the project.
        mouseClick(findChild(rowItem(screen, "", 0), "expandButton"))
        compare(rowsText(screen).replace(/Card /g, ""), "Chapter(2) C B")
        mouseClick(findChild(rowItem(screen, "", 2), "removeCardButton"))
        confirmSimpleDialog()
        compare(rowsText(screen).replace(/Card /g, ""), "Chapter(1) C")
        compare(TestData.projectCardTitles(project), ["Card C"])

        // A tap on a card opens it.
        mouseClick(rowItem(screen, "", 1), 200, 20)
        tryVerify(() => current().objectName === "cardViewScreen" && settled())
        compare(current().controller.cardId, c)
    }

    // A project of one folder of 60 cards, on its folder screen: "New added(60) Card 59 … Card 0".
    function openLongProject() {
        const ids = []
        for (let i = 0; i < 60; ++i)
            ids.push(TestData.addCard("Card " + i, "body " + i))
        start(60)
        const project = TestData.addProject("Long", ids)
        tryVerify(() => projects().count === 1)
        return openFolders(project)
    }
    function cardOrder(screen) {
        return rowsText(screen).replace(/Card /g, "").split(" ").slice(2)
    }

    // Held at the bottom edge, a drag scrolls the list until its source row is far above the
    // screen and its delegate is gone; the drag goes on and lands where it is let go.
    function test_dragOutlivesItsRow() {
        const screen = openLongProject()
        const list = findChild(screen, "folderList")
        const handle = findChild(rowItem(screen, "", 1), "cardDragHandle")
        mousePress(handle, handle.width / 2, handle.height / 2)
        const start = handle.mapToItem(list, handle.width / 2, handle.height / 2)
        for (let step = 1; step <= 8; ++step) {
            mouseMove(list, start.x, start.y + (list.height - 10 - start.y) * step / 8)
            wait(0)
        }
        verify(screen.dragging)
        tryVerify(() => list.atYEnd, 10000, "the list scrolls to its end")
        tryVerify(() => list.itemAtIndex(1) === null, 5000, "the source row's delegate is gone")
        verify(screen.dragging, "the drag goes on")
        // Let go over the upper half of "Card 1", the last row but one.
        const target = list.itemAtIndex(59)
        verify(target)
        const point = target.mapToItem(list, target.width / 2, target.height * 0.25)
        mouseMove(list, point.x, point.y)
        wait(0)
        verify(findChild(screen, "dropIndicator").visible)
        mouseRelease(list, point.x, point.y)
        verify(!screen.dragging)
        const order = cardOrder(screen)
        compare(order.slice(-4), ["2", "59", "1", "0"])
        compare(order[0], "58")
        compare(JSON.parse(TestData.projectTreeText(screen.controller.projectId))[0].children.length, 60)
    }

    // A long press with a finger picks a card up; it follows the finger and drops where the
    // finger lifts.
    function test_touchLongPressDrags() {
        const screen = openLongProject()
        const list = findChild(screen, "folderList")
        const card = rowItem(screen, "", 1)
        const from = card.mapToItem(list, card.width / 2, 10)
        const target = rowItem(screen, "", 5)
        const to = target.mapToItem(list, target.width / 2, target.height * 0.75 - (target.lastOfFolder ? 6 : 0))
        const touch = touchEvent(list)
        touch.press(0, list, from.x, from.y).commit()
        tryVerify(() => screen.dragging, 2000, "a long press starts a drag")
        for (let step = 1; step <= 6; ++step) {
            touch.move(0, list, from.x, from.y + (to.y - from.y) * step / 6).commit()
            wait(0)
        }
        verify(findChild(screen, "dropIndicator").visible)
        touch.release(0, list, to.x, to.y).commit()
        tryVerify(() => !screen.dragging)
        compare(cardOrder(screen).slice(0, 6), ["58", "57", "56", "55", "59", "54"])
        // A short touch is a tap: it opens the card and drags nothing.
        const tap = rowItem(screen, "", 1).mapToItem(list, 200, 20)
        touch.press(0, list, tap.x, tap.y).commit()
        touch.release(0, list, tap.x, tap.y).commit()
        tryVerify(() => current().objectName === "cardViewScreen" && settled())
        compare(current().controller.cardId, TestData.cardByTitle("Card 58").id)
    }

    function test_copyAsMarkdown() {
        const t = TestData.addCard("T", "B")
        start(1)
        const project = TestData.addProject("P", [t])
        TestData.setProjectTreeText(project, JSON.stringify([
            { id: "f1", type: "folder", properties: { title: "F", description: "" },
              children: [{ id: t, type: "meta_card", properties: {}, children: [] }] }]))
        const screen = openFolders(project)
        mouseClick(findChild(screen, "copyMarkdownButton"))
        compare(TestData.clipboardText(), "# P\n\n## F\n\n### T\n\nB")
        compare(lastMessage(), "Copied as Markdown successfully")
        verify(!screen.controller.modified)
    }

    // Damaged or odd tree texts open without a crash: what cannot be read gives the cards a
    // "New added" folder; nodes of other shapes stay as they were and are not listed.
    function test_damagedTreeOpens_data() {
        return [
            { tag: "not JSON", tree: "{[oops", rows: "New added(1) X" },
            { tag: "not an array", tree: "{\"type\":\"folder\"}", rows: "New added(1) X" },
            { tag: "node without a type", tree: "[{\"id\":\"f\"}]", rows: "New added(1) X" },
            { tag: "card node at the top and folder in a folder",
              tree: "[{\"id\":\"c\",\"type\":\"meta_card\"},{\"id\":\"f\",\"type\":\"folder\",\"properties\":{\"title\":\"Kept\"},\"children\":[{\"id\":\"g\",\"type\":\"folder\"}]}]",
              rows: "New added(1) X Kept(0) hint" },
        ]
    }
    function test_damagedTreeOpens(data) {
        const x = TestData.addCard("X", "x")
        start(1)
        const project = TestData.addProject("Odd", [x])
        TestData.setProjectTreeText(project, data.tree)
        const screen = openFolders(project)
        compare(rowsText(screen), data.rows)
        verify(screen.controller.found)
    }

    // New cards go to the folder named in the language shown; one made under the other
    // language is an ordinary folder then.
    function test_newCardsFolderFollowsTheLanguage() {
        const x = TestData.addCard("X", "x")
        start(1)
        const project = TestData.addProject("Words", [x])
        let screen = openFolders(project)
        compare(rowsText(screen), "New added(1) X")
        // Closing and opening the folder saves the tree.
        mouseClick(findChild(rowItem(screen, "", 0), "expandButton"))
        mouseClick(findChild(rowItem(screen, "", 0), "expandButton"))
        compare(rowsText(screen), "New added(1) X")
        Router.back()
        tryVerify(() => Router.depth === 0 && settled())
        const y = TestData.addCard("Y", "y")
        tryVerify(() => home().cards.count === 2)
        ProjectViewModel.addCardsToProject(project, [y])
        Language.changeLanguage("中文")
        try {
            screen = openFolders(project)
            compare(rowsText(screen), "新添加(1) Y New added(1) X")
        } finally {
            Language.changeLanguage("English")
        }
    }

    // A made-up collection: its projects open with every member card filed once.
    function test_generatedCollection() {
        TestData.generateCards(300, 11)
        start(300)
        tryVerify(() => projects().count > 0)
        const first = projects().projects[0]
        const screen = openFolders(first.id)
        const rows = screen.controller.rows
        let cards = 0
        for (let i = 0; i < rows.count; ++i)
            cards += rows.data(rows.index(i, 0), Qt.UserRole + 1) === "card" ? 1 : 0
        compare(cards, first.count)
        compare(screen.controller.cardsCount, first.count)
    }
}
