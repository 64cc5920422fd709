import QtQuick
import QtTest
import Cardloom

// Not a test: pictures of the edit screen for a person to look at, written by
// scripts/editor-screenshots.sh into the folder it passes as SHOT_DIR.
TestCase {
    id: testCase
    name: "EditorShots"
    width: 800
    height: 700
    visible: true
    when: windowShown

    // The real window, with its Material theme and palette.
    Component {
        id: windowComponent
        Main {
            width: testCase.width
            height: testCase.height
        }
    }

    function shot(item, name) {
        wait(1500)   // formulas are typeset off the user-interface thread
        grabImage(item).save(TestData.environment("SHOT_DIR") + "/" + name + ".png")
    }

    function test_shots_data() {
        return [ { tag: "dark", theme: "dark" }, { tag: "light", theme: "light" } ]
    }
    function test_shots(data) {
        TestData.clearCards()
        Theme.setMode(data.theme)
        TestData.addCard("Card", "")
        TestData.addCard("Carrot", "")
        const id = TestData.addCard("Physics",
            "Energy and **mass** are related by $$E=mc^2$$ and *inertia*.\n"
            + "* a bullet with [[Card]]\n* another bullet\n$$$$ stays as text")
        const window = createTemporaryObject(windowComponent, testCase)
        const app = window.contentItem
        window.requestActivate()
        tryVerify(() => window.active)
        tryVerify(() => findChild(app, "navigationStack") !== null)
        const stack = findChild(app, "navigationStack")
        Navigation.toEditCardScreen([], id, false, null)
        tryVerify(() => stack.currentItem.objectName === "editCardScreen" && !stack.busy)
        const s = stack.currentItem
        s.controller.addTag("science")
        const body = s.contentEditor.textArea
        body.forceActiveFocus()
        body.cursorPosition = body.length
        shot(app, "edit-" + data.tag + "-outside")
        // The cursor at the end of the bold span, then inside the formula.
        body.cursorPosition = body.text.indexOf("**mass**") + 8
        shot(app, "edit-" + data.tag + "-bold")
        body.cursorPosition = body.text.indexOf("mc")
        shot(app, "edit-" + data.tag + "-formula")
        body.cursorPosition = body.length
        // Typed into the field of the other window: "[" twice opens the suggestions.
        body.insert(body.cursorPosition, "\n[")
        body.insert(body.cursorPosition, "[")
        body.insert(body.cursorPosition, "Ca")
        shot(app, "edit-" + data.tag + "-popup")
        Router.backToHome()
    }
}
