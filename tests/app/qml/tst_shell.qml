import QtQuick
import QtTest
import Cardloom

TestCase {
    id: testCase
    name: "Shell"
    width: 400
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

    function test_navigationStack() {
        const app = createTemporaryObject(appComponent, testCase)
        compare(Router.currentRoute, "/")
        compare(Router.depth, 0)
        let result = "none"
        verify(Router.toNamed("/test_screen", "first", function (value) { result = value }))
        verify(Router.toNamed("/test_screen", "second", null))
        compare(Router.depth, 2)
        const stack = findChild(app, "navigationStack")
        tryCompare(stack, "depth", 3)
        const second = stack.currentItem
        const first = stack.get(1)
        verify(first.controller !== second.controller)
        compare(second.argument, "second")

        // Replacing keeps the depth.
        verify(Router.offAndToNamed("/test_screen", "third", null))
        compare(Router.depth, 2)
        tryCompare(stack, "depth", 3)
        compare(stack.currentItem.argument, "third")

        // Not pushed again while it is on top.
        verify(!Router.toNamedUnlessCurrent("/test_screen", "fourth", null))
        compare(Router.depth, 2)

        // Popping hands the result back and disposes the screen's controller.
        Router.back()
        verify(Router.back("saved"))
        compare(result, "saved")
        compare(Router.depth, 0)
        tryCompare(stack, "depth", 1)
        verify(!Router.back())
        verify(!Router.toNamed("/no_such_route", null, null))
    }

    function test_messages() {
        const app = createTemporaryObject(appComponent, testCase)
        const bar = findChild(app, "messageBar")
        UserMessages.showInfo("Copy successfully")
        tryCompare(bar, "opacity", 1)
        compare(findChild(app, "messageText").text, "Copy successfully")
        UserMessages.showError("Card not found")
        compare(findChild(app, "messageText").text, "Card not found")
        compare(String(bar.color), "#ff0000")
        tryCompare(bar, "opacity", 0, 5000)
    }

    function test_simpleDialog() {
        const app = createTemporaryObject(appComponent, testCase)
        let confirmed = 0
        UserMessages.showSimpleDialog("Delete Card?", "", function (close) { confirmed++; close() })
        const ok = findChild(app, "okButton")
        tryVerify(() => ok.visible)
        mouseClick(ok)
        compare(confirmed, 1)
        UserMessages.showSimpleDialog("Delete Card?", "", function (close) { confirmed++ })
        const cancel = findChild(app, "cancelButton")
        tryVerify(() => cancel.visible)
        mouseClick(cancel)
        compare(confirmed, 1)
    }

    function test_translationsAndTheme() {
        Language.changeLanguage("中文")
        compare(Tr.t("Project @project already created", { project: "Notes" }), "项目 Notes 已存在")
        compare(Tr.t("Not a key of the table"), "Not a key of the table")
        Language.changeLanguage("English")
        compare(Tr.t("Project @project already created", { project: "Notes" }),
                "Project Notes already created")
        // Nothing stored: dark.
        verify(Theme.dark)
    }
}
